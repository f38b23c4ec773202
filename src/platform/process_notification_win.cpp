// The library's entry point on Windows: the loader's process and thread
// notifications.
#include <windows.h>

#include "frame/lifecycle.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    return KOV_T_NMT::ProcessNotification(static_cast<uint32_t>(reason)) != 0 ? TRUE : FALSE;
}
