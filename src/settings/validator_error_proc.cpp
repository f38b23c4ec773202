#include "settings/validator_error_proc.h"

#include <cstring>

#include "pos/pos_dict.h"
#include "pos/pos_values.h"
#include "settings/settings_text_block.h"

namespace PDFSettingsImpl {

namespace {
// Plain pointer: the host calls the component from one thread at a time.
POSValidatorErrorProc* gCurrent = nullptr;

CPOSString StringOf(const char* text, size_t length) {
    SettingsTextBlock block(text, length);
    return CPOSString::New(block.Text());
}
}  // namespace

POSValidatorErrorProc::~POSValidatorErrorProc() {
    if (gCurrent == this) gCurrent = nullptr;
}

POSValidatorErrorProc* POSValidatorErrorProc::Current() noexcept {
    return gCurrent;
}

void POSValidatorErrorProc::SetCurrent(POSValidatorErrorProc* errorProc) noexcept {
    gCurrent = errorProc;
}

void POSValidatorErrorProc::Report(const char* finding) {
    if (finding == nullptr) finding = "";
    if (gCurrent == nullptr) RaiseComponentError(finding, 4);
    gCurrent->Record(finding);
}

void POSValidatorErrorProc::Record(const char* finding) {
    CPOSDict entry = CPOSDict::New();
    const char* blank = std::strchr(finding, ' ');
    if (blank == nullptr) RaiseComponentError(finding, 4);
    entry.Put("Key", StringOf(finding, static_cast<size_t>(blank - finding)));
    entry.Put("ErrorMsg", StringOf(blank + 1, std::strlen(blank + 1)));
    findings_->Append(entry);
}

}  // namespace PDFSettingsImpl
