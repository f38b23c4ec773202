// "PDFSettingsStatics" GetListofPDFSettings: the installed settings files.
#ifndef PDFSETTINGS_CATALOGUE_SETTINGS_LIST_H
#define PDFSETTINGS_CATALOGUE_SETTINGS_LIST_H

#include "kov/kov_types.h"

namespace PDFSettingsImpl {

// One dictionary per settings file of the shared folder, then of the user's,
// with the name overrides of that subkey of the administrator key (none: the
// key itself). The array is handed over: the caller owns its one reference.
// A data store that cannot be made raises CPDFSettingsError
// "PDFSettingsObject::GetListofPDFSettings: Failed to get data store" (7).
KOVContainer GetListofPDFSettings(const char* subkeyName);

}  // namespace PDFSettingsImpl

#endif
