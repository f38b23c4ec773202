// How the component's exported functions are marked, per system.
//
//   extern "C" PDFSETTINGS_EXPORT int32_t PDFSettingsGetVersion(void);
//
// Everything else in the library stays hidden (the build compiles with
// hidden visibility; the link lists only the exported names).
#ifndef PDFSETTINGS_PLATFORM_PLATFORM_EXPORT_H
#define PDFSETTINGS_PLATFORM_PLATFORM_EXPORT_H

#if defined(_WIN32)
#define PDFSETTINGS_EXPORT __declspec(dllexport)
#else
#define PDFSETTINGS_EXPORT __attribute__((visibility("default")))
#endif

#endif
