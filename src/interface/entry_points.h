// The procedures the component registers with the broker: two under
// "PDFSettingsStatics", nine under "PDFSettingsInterface". Their types are
// those of kov/pdfsettings.h; each catches everything, reports a failure
// once and answers its failure value (none; true for IsDirty; the error
// "Write Failed" for Write).
#ifndef PDFSETTINGS_INTERFACE_ENTRY_POINTS_H
#define PDFSETTINGS_INTERFACE_ENTRY_POINTS_H

#include <cstdint>

#include "kov/kov_types.h"

namespace PDFSettingsImpl {

// "PDFSettingsStatics"
KOVSharedBuff GetDefaultPDFSettingsDirectoryEntry() noexcept;
KOVContainer GetListofPDFSettingsEntry(const char* overridesSubkey) noexcept;

// "PDFSettingsInterface": making a settings object
KOVContainer NewFromStreamEntry(KOVContainer stream, const char* schema) noexcept;
KOVContainer NewFromFileEntry(KOVSharedBuff path, const char* schema) noexcept;
KOVContainer NewFromDictEntry(KOVContainer dict, const char* schema) noexcept;

// "PDFSettingsInterface": using one
KOVContainer GetJobOptionsDataEntry(KOVContainer settings) noexcept;
KOVContainer GetSettingsEntry(KOVContainer settings) noexcept;
KOVContainer SetSettingsEntry(KOVContainer settings, KOVContainer dict) noexcept;
KOVContainer IsPDFSettingsValidEntry(KOVContainer settings) noexcept;
uint8_t IsDirtyEntry(KOVContainer settings) noexcept;
KOVError WriteEntry(KOVContainer settings, KOVSharedBuff path) noexcept;

}  // namespace PDFSettingsImpl

#endif
