// The objects behind the POSIX layer's HANDLE values. A handle is the
// address of one; the live ones are kept in a set so that a stale or foreign
// handle answers ERROR_INVALID_HANDLE instead of being read.
#ifndef PDFSETTINGS_PLATFORM_HANDLES_POSIX_H
#define PDFSETTINGS_PLATFORM_HANDLES_POSIX_H

#include <dirent.h>

#include <string>

#include "platform/win_api.h"

namespace platform_posix {

struct OpenFile {
    int fd = -1;
    DWORD access = 0;  // GENERIC_READ and GENERIC_WRITE as asked for
    std::string path;  // as opened, for telling its final path without /proc
};

struct DirectorySearch {
    DIR* dir = nullptr;      // none when a name without wildcards was found as written
    std::string folder;      // the searched folder, ending with '/'
    std::u16string pattern;  // the name part, with * and ? wildcards
};

HANDLE AddOpenFile(OpenFile* file);
OpenFile* FindOpenFile(HANDLE handle);
// Forgets the handle; answers the object, which the caller deletes.
OpenFile* RemoveOpenFile(HANDLE handle);

HANDLE AddSearch(DirectorySearch* search);
DirectorySearch* FindSearch(HANDLE handle);
DirectorySearch* RemoveSearch(HANDLE handle);

}  // namespace platform_posix

#endif
