#include "settings/standard_texts.h"

namespace PDFSettingsImpl {

const char* const kStandardTexts[3] = {kStandardSchemaText, kDefaultSettingsText, nullptr};

}  // namespace PDFSettingsImpl

extern "C" const char* const* PDFSettingsGetStandardTexts(void) {
    return PDFSettingsImpl::kStandardTexts;
}
