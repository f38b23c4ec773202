#include "settings/prepared_schemas.h"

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

PreparedSchema::PreparedSchema(const SharedSchemaText& text)
    : text_(text), schema_(ParseSchema(text.Text())), validator_(schema_) {
    validator_.RegisterCallbackProc("CompatibilityLevelParams", &CompatibilityLevelCheck);
    validator_.RegisterCallbackProc("ImageDepthParams", &ImageDepthCheck);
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
