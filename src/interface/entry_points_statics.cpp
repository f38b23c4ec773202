// "PDFSettingsStatics": the operations that need no settings object.
#include "catalogue/settings_data_store.h"
#include "catalogue/settings_list.h"
#include "interface/entry_point_frame.h"
#include "interface/entry_points.h"

namespace PDFSettingsImpl {

KOVSharedBuff GetDefaultPDFSettingsDirectoryEntry() noexcept {
    return RunEntryPoint<KOVSharedBuff>(nullptr, [] { return GetDefaultPDFSettingsDirectory(); });
}

KOVContainer GetListofPDFSettingsEntry(const char* overridesSubkey) noexcept {
    return RunEntryPoint<KOVContainer>(nullptr,
                                       [&] { return GetListofPDFSettings(overridesSubkey); });
}

}  // namespace PDFSettingsImpl
