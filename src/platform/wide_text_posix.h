// UTF-16 <-> UTF-8 where the POSIX layer meets the file system, the
// environment and the registration files.
#ifndef PDFSETTINGS_PLATFORM_WIDE_TEXT_POSIX_H
#define PDFSETTINGS_PLATFORM_WIDE_TEXT_POSIX_H

#include <cstddef>
#include <string>

#include "platform/win_api.h"

namespace platform_posix {

// Units before the first zero unit.
size_t WideLength(const WCHAR* text);

// UTF-8 of count units. A lone surrogate becomes U+FFFD and clears *valid
// (when given); Windows' CP_UTF8 conversion does the same.
std::string Utf8FromWide(const WCHAR* text, size_t count, bool* valid = nullptr);

// UTF-16 of UTF-8 bytes. A byte that starts no well-formed sequence becomes
// U+FFFD and clears *valid (when given).
std::u16string WideFromUtf8(const char* text, size_t size, bool* valid = nullptr);

// The file-system path of a wide path; false when the path holds a lone
// surrogate and so names no file that could be reached again.
bool PathFromWide(const WCHAR* path, std::string* out);

}  // namespace platform_posix

#endif
