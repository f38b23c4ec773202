#include "settings/prepared_schemas.h"

#include <algorithm>
#include <cstring>

#include "frame/lazy_terminate.h"
#include "pos/pos_statics.h"
#include "settings/settings_type_checks.h"

namespace PDFSettingsImpl {

namespace {

// A few texts, so that a host alternating between schemas still finds each
// one prepared.
constexpr size_t kKept = 4;
// Most recently used first; plain pointers, since the host calls the
// component from one thread at a time.
PreparedSchema* gKept[kKept] = {};

const char kSettingsType[] = "PDFSettings";

bool Before(const char* a, const char* b) {
    return std::strcmp(a, b) < 0;
}

void AddKeysOf(const CPOSDict& dict, DeclaredKeys& declared) {
    CPOSDictIterator keys(dict);
    for (keys.Begin(); !keys.IsDone(); keys.Next()) declared.Add(keys.CurKey());
}

CPOSDict ParseSchema(const char* schemaText) {
    const char* error = nullptr;
    KOVContainer parsed = POSObjectStatics::CreateFromText(schemaText, &error);
    if (parsed == nullptr) RaiseComponentError(error != nullptr ? error : "", 4);
    return CPOSDict(CPOSObject(parsed), /*lenient=*/false);
}

class KeptSchemasTerminate : public LazyTerminate {
    void Terminate() override {
        for (PreparedSchema*& kept : gKept) {
            delete kept;
            kept = nullptr;
        }
    }
    // The host is gone: its references and memory go with it.
    void Abandon() override {
        for (PreparedSchema*& kept : gKept) kept = nullptr;
    }
};
KeptSchemasTerminate gKeptSchemasTerminate;

}  // namespace

void DeclaredKeys::Add(const char* key) {
    keys_.push_back(key);
}

void DeclaredKeys::Seal() {
    std::sort(keys_.begin(), keys_.end(), &Before);
}

bool DeclaredKeys::Has(const char* key) const {
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key, &Before);
    return at != keys_.end() && std::strcmp(*at, key) == 0;
}

PreparedSchema::PreparedSchema(const SharedSchemaText& text)
    : text_(text), schema_(ParseSchema(text.Text())), validator_(schema_) {
    validator_.RegisterCallbackProc("CompatibilityLevelParams", &CompatibilityLevelCheck);
    validator_.RegisterCallbackProc("ImageDepthParams", &ImageDepthCheck);
    // Nothing changes the schema while it is kept, so its keys' texts stay.
    const CPOSDict settingsType = schema_.GetDict(kSettingsType, /*lenient=*/true);
    if (settingsType.IsEmpty()) return;
    const CPOSDict optional = settingsType.GetDict("optional", /*lenient=*/true);
    if (optional.IsEmpty()) return;
    AddKeysOf(settingsType, declared_);
    AddKeysOf(optional, declared_);
    declared_.Seal();
    hasDeclared_ = true;
}

PreparedSchema& PreparedSchemaFor(const SharedSchemaText& text) {
    size_t at = 0;
    while (at < kKept && gKept[at] != nullptr && !gKept[at]->Text().SameBlockAs(text)) ++at;
    PreparedSchema* found = at < kKept ? gKept[at] : nullptr;
    if (found == nullptr) {
        // Made before anything is dropped: a schema that fails leaves the
        // kept ones as they were.
        found = new PreparedSchema(text);
        if (at == kKept) {
            at = kKept - 1;
            delete gKept[at];
        }
    }
    for (; at > 0; --at) gKept[at] = gKept[at - 1];
    gKept[0] = found;
    return *found;
}

size_t KeptSchemaCount() {
    size_t count = 0;
    for (const PreparedSchema* kept : gKept) count += kept != nullptr;
    return count;
}

}  // namespace PDFSettingsImpl
