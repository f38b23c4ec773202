// What Windows reports about a file, from what stat(2) says: attributes and
// FILETIME values.
#ifndef PDFSETTINGS_PLATFORM_FILE_ATTRIBUTES_POSIX_H
#define PDFSETTINGS_PLATFORM_FILE_ATTRIBUTES_POSIX_H

#include <sys/stat.h>
#include <time.h>

#include "platform/win_api.h"

namespace platform_posix {

// Read-only when none of the permission bits allows writing: the bits
// decide, not access(2), since root may write anything.
bool IsReadOnly(const struct stat& info);
DWORD AttributesOf(const struct stat& info);
// 100-nanosecond intervals since 1601-01-01 UTC; the nanoseconds below 100
// are cut, not rounded. Times before 1601 give 0.
FILETIME FileTimeOf(const struct timespec& time);

}  // namespace platform_posix

#endif
