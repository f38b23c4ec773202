// Findings for what the settings hold but the writer cannot write so that
// the text reads back: a key holding a blank, a number beyond single
// precision, a string whose parentheses do not close where they seem to, a
// "TarvekData" entry that is not the trailer reading made, and the like
// (joboptions/joboptions_writability.h has the rules).
//
// The whole settings are looked at, keys the schema does not declare and
// foreign namespaces included: validation leaves those out of its working
// copy, but Write would write them.
#ifndef PDFSETTINGS_SETTINGS_WRITABILITY_CHECK_H
#define PDFSETTINGS_SETTINGS_WRITABILITY_CHECK_H

#include "pos/pos_array.h"
#include "pos/pos_dict.h"

namespace PDFSettingsImpl {

// Appends one finding per unwritable key or value: "Key" its key path,
// "ErrorMsg" "cannot be written: REASON".
void AppendWritabilityFindings(const CPOSDict& settings, CPOSArray& findings);

}  // namespace PDFSettingsImpl

#endif
