// WideCharToMultiByte for CP_UTF8, the one code page the component asks for,
// with Windows' answers: the -1 length form counts the terminator, a zero
// output size asks for the size needed, a small buffer is
// ERROR_INSUFFICIENT_BUFFER.
#include <algorithm>
#include <new>
#include <string>

#include "platform/last_error_posix.h"
#include "platform/wide_text_posix.h"
#include "platform/win_api.h"

using platform_posix::Fail;

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideText, int wideLength,
                        LPSTR multiByteText, int multiByteSize, LPCSTR defaultChar,
                        LPBOOL usedDefaultChar) {
    // CP_UTF8 takes no default character, and no flag but WC_ERR_INVALID_CHARS.
    if (codePage != CP_UTF8 || wideText == nullptr || wideLength == 0 || wideLength < -1 ||
        multiByteSize < 0 || (multiByteSize > 0 && multiByteText == nullptr) ||
        defaultChar != nullptr || usedDefaultChar != nullptr) {
        Fail(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if ((flags & ~WC_ERR_INVALID_CHARS) != 0) {
        Fail(ERROR_INVALID_FLAGS);
        return 0;
    }
    try {
        // With -1 the terminator is part of the text and of the answer.
        const size_t units = wideLength == -1 ? platform_posix::WideLength(wideText) + 1
                                              : static_cast<size_t>(wideLength);
        bool valid = true;
        const std::string utf8 = platform_posix::Utf8FromWide(wideText, units, &valid);
        if (!valid && (flags & WC_ERR_INVALID_CHARS) != 0) {
            Fail(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        if (utf8.size() > static_cast<size_t>(INT32_MAX)) {
            Fail(ERROR_INVALID_PARAMETER);
            return 0;
        }
        const int needed = static_cast<int>(utf8.size());
        if (multiByteSize == 0) return needed;
        if (needed > multiByteSize) {
            Fail(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        // No terminator is added: with -1 it is part of the text already.
        std::copy(utf8.begin(), utf8.end(), multiByteText);
        return needed;
    } catch (const std::bad_alloc&) {
        Fail(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
}
