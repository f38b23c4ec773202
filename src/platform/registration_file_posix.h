// Registration files, as Windows' registry editor exports and imports them,
// applied to an in-memory registry tree.
//
//   REGEDIT4                                  (or "Windows Registry Editor Version 5.00")
//   [HKEY_CURRENT_USER\Software\Orlix\PDF Settings]
//   @="/home/me/settings/"                    the default value, string with \\ and \" escapes
//   "Count"=dword:0000002a
//   "Blob"=hex:01,02,\                        \ continues a line
//     03
//   "Path"=hex(2):25,00,48,00,00,00           hex(N): data of type N (2 expandable, 7 multi)
//   "Old"=-                                   deletes the value
//   [-HKEY_CURRENT_USER\Software\Gone]        deletes the key and all below it
//
// The file is UTF-8 (a BOM is allowed) or UTF-16LE with a byte-order mark.
// In REGEDIT4 files the hex data of string types is 8-bit text (taken as
// UTF-8 here); in version 5 files it is UTF-16LE. A line that cannot be read
// is skipped and the rest of the file still applies; a file whose first line
// is neither header changes nothing.
#ifndef PDFSETTINGS_PLATFORM_REGISTRATION_FILE_POSIX_H
#define PDFSETTINGS_PLATFORM_REGISTRATION_FILE_POSIX_H

#include <cstddef>
#include <string>

#include "platform/registry_tree_posix.h"

namespace platform_posix {

struct RegistrationResult {
    bool recognised = false;  // the first line is one of the two headers
    int skippedLines = 0;     // lines that could not be read
};

// Applies the file's keys that lie below the root named hiveName (for
// example "HKEY_CURRENT_USER", compared without regard to case) to root;
// keys of other roots are ignored.
RegistrationResult ApplyRegistrationFile(const char* bytes, size_t size, const char* hiveName,
                                         RegistryKey& root);

// Limits Windows sets, beyond which a line is not read.
constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxKeyDepth = 512;
constexpr size_t kMaxValueNameLength = 16383;

}  // namespace platform_posix

#endif
