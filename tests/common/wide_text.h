// UTF-8 and the platform layer's wide text (WCHAR: char16_t on POSIX,
// wchar_t on Windows, UTF-16 on both), converted for tests without the layer
// under test.
#ifndef PDFSETTINGS_TESTS_COMMON_WIDE_TEXT_H
#define PDFSETTINGS_TESTS_COMMON_WIDE_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win_api.h"

namespace test_support {

using WideString = std::basic_string<WCHAR>;

// Well-formed UTF-8 only: tests hand in their own literals.
inline WideString WideFromUtf8(const std::string& utf8) {
    WideString wide;
    for (size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        uint32_t code = length == 1 ? byte : byte & (0x3Fu >> (length - 1));
        for (int k = 1; k < length && i + k < utf8.size(); ++k) {
            code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        }
        i += length;
        if (code >= 0x10000) {
            code -= 0x10000;
            wide.push_back(static_cast<WCHAR>(0xD800 + (code >> 10)));
            wide.push_back(static_cast<WCHAR>(0xDC00 + (code & 0x3FF)));
        } else {
            wide.push_back(static_cast<WCHAR>(code));
        }
    }
    return wide;
}

template <typename Unit>
std::string Utf8FromWide(const Unit* units, size_t count) {
    std::string utf8;
    for (size_t i = 0; i < count; ++i) {
        uint32_t code = static_cast<uint16_t>(units[i]);
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < count) {
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<uint16_t>(units[++i]) - 0xDC00);
        }
        if (code < 0x80) {
            utf8.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            utf8.push_back(static_cast<char>(0xC0 | code >> 6));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            utf8.push_back(static_cast<char>(0xE0 | code >> 12));
            utf8.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            utf8.push_back(static_cast<char>(0xF0 | code >> 18));
            utf8.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return utf8;
}

}  // namespace test_support

#endif
