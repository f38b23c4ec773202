// On POSIX systems the library's load and unload stand for the process
// attach and detach notification.
#include "frame/lifecycle.h"

namespace {

__attribute__((constructor)) void OnLibraryLoad() {
    KOV_T_NMT::ProcessNotification(KOV_T_NMT::kProcessAttach);
}

// Runs before the destructors of the library's static objects when the
// library is unloaded, so those destructors find the releasing procedures
// already disarmed.
__attribute__((destructor)) void OnLibraryUnload() {
    KOV_T_NMT::ProcessNotification(KOV_T_NMT::kProcessDetach);
}

}  // namespace
