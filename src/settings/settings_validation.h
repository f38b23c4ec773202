// Validation of a settings dictionary against a schema text.
//
//   CPOSArray findings = ValidateSettings(schemaText, settings);
//   if (findings.Count() == 0) ... valid
//
// The schema is parsed once and kept prepared for the validations after it
// (prepared_schemas.h). The settings themselves are
// never changed: a working copy is made, keys that the schema's
// "PDFSettings" type does not declare are pruned from it (so the reader's
// "TarvekData" never shows up), OtherNamespaces elements of foreign origin
// are removed from it, and the copy is validated as a "PDFSettings" with the
// component's own checks of "CompatibilityLevelParams" and
// "ImageDepthParams". Findings arrive in the order the host reports them,
// each a dictionary of the strings "Key" and "ErrorMsg", followed by one for
// each key or value of the whole settings that could not be written so that
// it reads back (writability_check.h).
//
// Failures: a schema text that does not parse raises CPDFSettingsError with
// the parser's message, number 4; a schema that is no dictionary, or whose
// "PDFSettings" or its "optional" entry is missing or no dictionary, raises
// the lookup or downcast message; a finding without a blank raises
// CPDFSettingsError with its text, number 4; host failures as they come.
#ifndef PDFSETTINGS_SETTINGS_SETTINGS_VALIDATION_H
#define PDFSETTINGS_SETTINGS_SETTINGS_VALIDATION_H

#include "pos/pos_array.h"
#include "pos/pos_dict.h"
#include "settings/shared_schema_text.h"

namespace PDFSettingsImpl {

CPOSArray ValidateSettings(const SharedSchemaText& schemaText, const CPOSDict& settings);
CPOSArray ValidateSettings(const char* schemaText, const CPOSDict& settings);

// The settings with every key of changes put in (whole values, shared with
// changes, not copied), when that merge validates; the findings either way.
// merged is left empty when there are findings.
CPOSArray MergeSettings(const SharedSchemaText& schemaText, const CPOSDict& settings,
                        const CPOSDict& changes, CPOSDict& merged);

}  // namespace PDFSettingsImpl

#endif
