// The schemas of recent validations, parsed, with their structure validators
// and the component's two type checks registered.
//
// A host validates against the same schema text again and again, and
// parsing it, making the validator and tearing both down again took most of
// a validation. The last few schema texts are therefore kept prepared from
// one validation to the next, known by their shared text block; each holds
// one reference to its schema dictionary and one to its validator. The last
// PDFSettingsTerminate releases them all; process detach forgets them
// without a host call.
//
//   const PreparedSchema& prepared = PreparedSchemaFor(schemaText);
//   prepared.Validator().Validate(work, "PDFSettings", &POSValidatorErrorProc::Report);
//
// A schema that cannot be prepared raises as a validation of it always did
// (the parser's message with number 4, the downcast message, host failures)
// and is not kept, so the next validation of it tries again.
#ifndef PDFSETTINGS_SETTINGS_PREPARED_SCHEMAS_H
#define PDFSETTINGS_SETTINGS_PREPARED_SCHEMAS_H

#include <cstddef>
#include <vector>

#include "frame/kov_client_base.h"
#include "pos/pos_dict.h"
#include "pos/pos_validator.h"
#include "settings/shared_schema_text.h"

namespace PDFSettingsImpl {

// The names a settings dictionary may hold without being pruned: the keys
// of the settings type's own definition and of its "optional" dictionary.
// The texts are the held schema's own keys.
class DeclaredKeys {
public:
    void Add(const char* key);
    // Sorts what was added; Has answers only after it.
    void Seal();
    bool Has(const char* key) const;

private:
    std::vector<const char*, KOV_T_NMT::KOVAllocator<const char*>> keys_;
};

class PreparedSchema : public KOV_T_NMT::CKOVClientBase {
public:
    // Parses the text, makes its validator and registers the type checks.
    explicit PreparedSchema(const SharedSchemaText& text);
    PreparedSchema(const PreparedSchema&) = delete;
    PreparedSchema& operator=(const PreparedSchema&) = delete;

    const SharedSchemaText& Text() const { return text_; }
    const CPOSDict& Schema() const { return schema_; }
    CPOSStructValidator& Validator() { return validator_; }
    // None when the schema has no settings type with an "optional"
    // dictionary: looking them up then raises as it always did.
    const DeclaredKeys* Declared() const { return hasDeclared_ ? &declared_ : nullptr; }

private:
    // Released in reverse: the validator before the schema it holds.
    SharedSchemaText text_;
    CPOSDict schema_;
    CPOSStructValidator validator_;
    DeclaredKeys declared_;
    bool hasDeclared_ = false;
};

// The prepared schema of that text, kept from an earlier validation or made
// and kept now in place of the one least recently used. It stays valid until
// the next call or shut-down; validations never overlap.
PreparedSchema& PreparedSchemaFor(const SharedSchemaText& text);

// How many schemas are kept now; for tests.
size_t KeptSchemaCount();

}  // namespace PDFSettingsImpl

#endif
