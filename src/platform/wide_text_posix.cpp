#include "platform/wide_text_posix.h"

namespace platform_posix {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(char32_t point, std::string* out) {
    if (point < 0x80) {
        out->push_back(static_cast<char>(point));
    } else if (point < 0x800) {
        out->push_back(static_cast<char>(0xC0 | point >> 6));
        out->push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | point >> 12));
        out->push_back(static_cast<char>(0x80 | (point >> 6 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | point >> 18));
        out->push_back(static_cast<char>(0x80 | (point >> 12 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (point >> 6 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
}

void AppendUtf16(char32_t point, std::u16string* out) {
    if (point < 0x10000) {
        out->push_back(static_cast<char16_t>(point));
    } else {
        point -= 0x10000;
        out->push_back(static_cast<char16_t>(0xD800 | point >> 10));
        out->push_back(static_cast<char16_t>(0xDC00 | (point & 0x3FF)));
    }
}

bool IsHigh(char16_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}
bool IsLow(char16_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

}  // namespace

size_t WideLength(const WCHAR* text) {
    size_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

std::string Utf8FromWide(const WCHAR* text, size_t count, bool* valid) {
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const auto unit = static_cast<char16_t>(text[i]);
        char32_t point = unit;
        if (IsHigh(unit) && i + 1 < count && IsLow(static_cast<char16_t>(text[i + 1]))) {
            point =
                0x10000 + ((unit - 0xD800u) << 10) + (static_cast<char16_t>(text[i + 1]) - 0xDC00u);
            ++i;
        } else if (IsHigh(unit) || IsLow(unit)) {
            point = kReplacement;
            if (valid != nullptr) *valid = false;
        }
        AppendUtf8(point, &out);
    }
    return out;
}

std::u16string WideFromUtf8(const char* text, size_t size, bool* valid) {
    std::u16string out;
    out.reserve(size);
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < size;) {
        const unsigned char lead = in[i];
        size_t follow = 0;
        char32_t point = lead;
        char32_t least = 0;  // the smallest point of that length: no overlong forms
        bool ok = true;
        if (lead >= 0xC0 && lead < 0xE0) {
            follow = 1;
            point = lead & 0x1Fu;
            least = 0x80;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            follow = 2;
            point = lead & 0x0Fu;
            least = 0x800;
        } else if (lead >= 0xF0 && lead < 0xF8) {
            follow = 3;
            point = lead & 0x07u;
            least = 0x10000;
        } else if (lead >= 0x80) {
            ok = false;  // a continuation byte, or no lead byte of UTF-8 at all
        }
        if (follow >= size - i) ok = false;  // cut off at the end
        for (size_t k = 1; ok && k <= follow; ++k) {
            if ((in[i + k] & 0xC0) != 0x80) {
                ok = false;
            } else {
                point = point << 6 | (in[i + k] & 0x3Fu);
            }
        }
        if (ok && follow != 0 &&
            (point < least || point > 0x10FFFF || (point >= 0xD800 && point < 0xE000))) {
            ok = false;
        }
        if (!ok) {
            if (valid != nullptr) *valid = false;
            AppendUtf16(kReplacement, &out);
            ++i;
            continue;
        }
        AppendUtf16(point, &out);
        i += follow + 1;
    }
    return out;
}

bool PathFromWide(const WCHAR* path, std::string* out) {
    if (path == nullptr) return false;
    bool valid = true;
    *out = Utf8FromWide(path, WideLength(path), &valid);
    return valid;
}

}  // namespace platform_posix
