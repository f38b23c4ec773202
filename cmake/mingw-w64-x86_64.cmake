# Cross build for 64-bit Windows with Debian's mingw-w64 compilers.
#
#   cmake --preset windows
#
# Target programs (the test programs, and the test discovery that runs them)
# go through Wine. The runtime is linked statically into every binary, so the
# DLL and the programs need nothing beyond the system's own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PDFSETTINGS_MINGW_TRIPLE x86_64-w64-mingw32)

# The posix thread model gives the complete <thread>/<mutex>; the win32 one
# is the fallback where only it is installed.
find_program(CMAKE_C_COMPILER NAMES ${PDFSETTINGS_MINGW_TRIPLE}-gcc-posix
                                    ${PDFSETTINGS_MINGW_TRIPLE}-gcc-win32
                                    ${PDFSETTINGS_MINGW_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${PDFSETTINGS_MINGW_TRIPLE}-g++-posix
                                      ${PDFSETTINGS_MINGW_TRIPLE}-g++-win32
                                      ${PDFSETTINGS_MINGW_TRIPLE}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${PDFSETTINGS_MINGW_TRIPLE}-windres)
find_program(PDFSETTINGS_OBJDUMP NAMES ${PDFSETTINGS_MINGW_TRIPLE}-objdump)

# Libraries, headers and package configurations come from the target's root
# only, so that the build machine's GoogleTest is never picked up.
set(CMAKE_FIND_ROOT_PATH /usr/${PDFSETTINGS_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread linked in; msvcrt and the other system
# DLLs stay imports.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Wine runs what the build makes: ctest, and gtest_discover_tests at build
# time. Debian's wine wrapper picks the 64-bit loader.
find_program(PDFSETTINGS_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(PDFSETTINGS_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PDFSETTINGS_WINE})
endif()
