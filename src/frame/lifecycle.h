// Start-up counter, exported functions and the load/unload notification.
//
// The host calls PDFSettingsInitialize once per user; only the first call
// starts the component and only the matching last PDFSettingsTerminate stops
// it. The platform layer calls ProcessNotification when the library is
// loaded or unloaded (reason as for a Windows DLL entry point).
#ifndef PDFSETTINGS_FRAME_LIFECYCLE_H
#define PDFSETTINGS_FRAME_LIFECYCLE_H

#include <cstdint>

#include "kov/kov_types.h"
#include "platform/platform_export.h"

extern "C" {
PDFSETTINGS_EXPORT int32_t PDFSettingsGetVersion(void);
PDFSETTINGS_EXPORT int32_t PDFSettingsInitialize(KOVBootstrapProc bootstrap);
PDFSETTINGS_EXPORT void PDFSettingsTerminate(void);
}

namespace KOV_T_NMT {

enum ProcessNotificationReason : uint32_t {
    kProcessDetach = 0,
    kProcessAttach = 1,
    kThreadAttach = 2,
    kThreadDetach = 3,
};

// Answers 1 for every reason; process detach runs the detach clean-up.
int32_t ProcessNotification(uint32_t reason);

// Calls of PDFSettingsInitialize not yet matched by PDFSettingsTerminate.
int32_t StartupCount();

}  // namespace KOV_T_NMT

#endif
