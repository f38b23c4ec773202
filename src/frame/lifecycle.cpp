#include "frame/lifecycle.h"

#include <climits>

#include "frame/kov_broker.h"
#include "kov/pdfsettings.h"

namespace {
// Plain integer: the host calls the component from one thread at a time.
int32_t gStartupCount = 0;
// Whether the start-up that raised the counter from 0 failed. Until the
// counter is back at 0 nothing starts again, and every further
// initialisation answers that the component is not running rather than
// pretending it was started already.
bool gStartFailed = false;
// Handed over by the entry points' room while the library loads; constant
// initialised, so it is in place before any load-time code runs.
KOV_T_NMT::ComponentInterfaces gInterfaces = {nullptr, nullptr};

int32_t StartFirst(KOVBootstrapProc bootstrap) {
    try {
        if (!KOV_T_NMT::StartUp(bootstrap)) return 0;
        if (gInterfaces.registerAll == nullptr || !gInterfaces.registerAll()) return 0;
        return 1;
    } catch (...) {
        return 0;
    }
}
}  // namespace

extern "C" int32_t PDFSettingsGetVersion(void) {
    return PDFSETTINGS_VERSION;
}

extern "C" int32_t PDFSettingsInitialize(KOVBootstrapProc bootstrap) {
    const int32_t previous = gStartupCount;
    if (previous == INT32_MAX) return 1;
    gStartupCount = previous + 1;
    if (previous != 0) return gStartFailed ? 0 : 1;
    // A failed start leaves the counter raised: the host still owes the
    // matching PDFSettingsTerminate, which undoes whatever was bound.
    const int32_t started = StartFirst(bootstrap);
    gStartFailed = started == 0;
    return started;
}

extern "C" void PDFSettingsTerminate(void) {
    // More terminations than initialisations: nothing is running to stop.
    if (gStartupCount <= 0) {
        gStartupCount = 0;
        return;
    }
    if (--gStartupCount != 0) return;
    gStartFailed = false;
    try {
        if (gInterfaces.unregisterAll != nullptr) gInterfaces.unregisterAll();
    } catch (...) {
    }
    try {
        KOV_T_NMT::ShutDown();
    } catch (...) {
    }
}

namespace KOV_T_NMT {

void SetComponentInterfaces(const ComponentInterfaces& interfaces) {
    gInterfaces = interfaces;
}

int32_t ProcessNotification(uint32_t reason) {
    if (reason == kProcessDetach) DetachCleanUp();
    return 1;
}

int32_t StartupCount() {
    return gStartupCount;
}

}  // namespace KOV_T_NMT
