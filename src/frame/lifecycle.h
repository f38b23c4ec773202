// Start-up counter, exported functions and the load/unload notification.
//
// The host calls PDFSettingsInitialize once per user; only the first call
// starts the component and only the matching last PDFSettingsTerminate stops
// it. The platform layer calls ProcessNotification when the library is
// loaded or unloaded (reason as for a Windows DLL entry point).
//
// What a start registers with the broker belongs to the room above that
// holds the entry points. That room hands its register and unregister
// functions over while the library loads, before any host can call, so that
// nothing here names it:
//
//   struct HandOverAtLoad {
//       HandOverAtLoad() { SetComponentInterfaces({&Register, &Unregister}); }
//   };
//   const HandOverAtLoad kHandOverAtLoad;   // at namespace scope
#ifndef PDFSETTINGS_FRAME_LIFECYCLE_H
#define PDFSETTINGS_FRAME_LIFECYCLE_H

#include <cstdint>

#include "frame/component_export.h"
#include "kov/kov_types.h"

extern "C" {
PDFSETTINGS_EXPORT int32_t PDFSettingsGetVersion(void);
PDFSETTINGS_EXPORT int32_t PDFSettingsInitialize(KOVBootstrapProc bootstrap);
PDFSETTINGS_EXPORT void PDFSettingsTerminate(void);
}

namespace KOV_T_NMT {

struct ComponentInterfaces {
    // Registers every interface of the component; false when the broker
    // refused one. May throw.
    bool (*registerAll)();
    // Unregisters them all, registered or not. May throw.
    void (*unregisterAll)();
};

// Called once while the library loads. Until it is, every start fails.
void SetComponentInterfaces(const ComponentInterfaces& interfaces);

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
