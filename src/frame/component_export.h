// How the component's exported functions are marked.
//
//   extern "C" PDFSETTINGS_EXPORT int32_t PDFSettingsGetVersion(void);
//
// The build defines PDFSETTINGS_EXPORT for the system it builds for
// (src/CMakeLists.txt), as it picks the platform layer's sources there, so
// that the rooms which declare exported functions test no system themselves.
// Everything else in the library stays hidden: the build compiles with
// hidden visibility and the link lists only the exported names.
#ifndef PDFSETTINGS_FRAME_COMPONENT_EXPORT_H
#define PDFSETTINGS_FRAME_COMPONENT_EXPORT_H

#ifndef PDFSETTINGS_EXPORT
#error "PDFSETTINGS_EXPORT comes from the component's build: link pdfsettings_objects"
#endif

#endif
