// Which per-application dictionaries of OtherNamespaces validation looks at.
//
// An element names its origin in a Namespace array whose first three members
// are literal strings: maker, application, version. Only the origins this
// component knows are kept, so that settings written by other or newer
// applications give no findings:
//
//   maker   application      versions
//   Orlix   Folion           4.0, 5.0
//   Orlix   LBandFOPrivate   any
//   Orlix   Linbrook         any
//   Orlix   Webbery          8.0
//   Orlix   StudioMesh       2.0
//
// An element that is no dictionary, has no Namespace array or one of fewer
// than three members is kept and validated as it stands.
#ifndef PDFSETTINGS_SETTINGS_NAMESPACE_FILTER_H
#define PDFSETTINGS_SETTINGS_NAMESPACE_FILTER_H

#include "pos/pos_dict.h"

namespace PDFSettingsImpl {

// Removes the elements of foreign origin from the OtherNamespaces array of
// settings (a working copy: when any is foreign, the array is replaced by one
// of the kept elements in their order). Settings without such an array are
// left alone. A member that cannot be read raises "CPOSArray::GetAt
// subscript failed".
void RemoveForeignNamespaces(CPOSDict& settings);

}  // namespace PDFSettingsImpl

#endif
