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

#include "frame/kov_client_base.h"
#include "pos/pos_dict.h"
#include "pos/pos_validator.h"
#include "settings/shared_schema_text.h"

namespace PDFSettingsImpl {

class PreparedSchema : public KOV_T_NMT::CKOVClientBase {
public:
    // Parses the text, makes its validator and registers the type checks.
    explicit PreparedSchema(const SharedSchemaText& text);
    PreparedSchema(const PreparedSchema&) = delete;
    PreparedSchema& operator=(const PreparedSchema&) = delete;

    const SharedSchemaText& Text() const { return text_; }
    const CPOSDict& Schema() const { return schema_; }
    CPOSStructValidator& Validator() { return validator_; }

private:
    // Released in reverse: the validator before the schema it holds.
    SharedSchemaText text_;
    CPOSDict schema_;
    CPOSStructValidator validator_;
};

// The prepared schema of that text, kept from an earlier validation or made
// and kept now in place of the one least recently used. It stays valid until
// the next call or shut-down; validations never overlap.
PreparedSchema& PreparedSchemaFor(const SharedSchemaText& text);

// How many schemas are kept now; for tests.
size_t KeptSchemaCount();

}  // namespace PDFSettingsImpl

#endif
