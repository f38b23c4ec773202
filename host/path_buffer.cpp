// Paths as the component's procedures take them, from UTF-8 file names.
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "kovhost.h"
#include "shared_buffers.h"

namespace kovhost {
namespace {

// The message leaves the path out: it may not be printable.
[[noreturn]] void Refuse(size_t at, const char* what) {
    throw std::invalid_argument(std::string("the path ") + what + " at byte " + std::to_string(at));
}

// The code point of the UTF-8 sequence at `at`, which is advanced past it.
// Overlong forms, surrogates and values above U+10FFFF are not UTF-8.
char32_t DecodeAt(const std::string& path, size_t* at) {
    const size_t start = *at;
    const auto lead = static_cast<unsigned char>(path[start]);
    size_t length = 1;
    char32_t code = lead;
    char32_t smallest = 0;
    if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07U;
        smallest = 0x10000;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0FU;
        smallest = 0x800;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1FU;
        smallest = 0x80;
    } else if (lead >= 0x80) {
        Refuse(start, "is not UTF-8");
    }
    if (path.size() - start < length) Refuse(start, "is not UTF-8");
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(path[start + i]);
        if ((next & 0xC0U) != 0x80U) Refuse(start, "is not UTF-8");
        code = (code << 6) | (next & 0x3FU);
    }
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        Refuse(start, "is not UTF-8");
    }
    *at = start + length;
    return code;
}

void AppendUnit(std::string* bytes, char32_t unit) {
    bytes->push_back(static_cast<char>((unit >> 8) & 0xFFU));
    bytes->push_back(static_cast<char>(unit & 0xFFU));
}

}  // namespace

std::string PathBufferBytes(const std::string& path) {
    std::string bytes = "\xFE\xFF";
    bytes.reserve(2 + 2 * path.size());
    size_t at = 0;
    while (at < path.size()) {
        if (path[at] == '\0') Refuse(at, "holds a zero byte");
        const char32_t code = DecodeAt(path, &at);
        if (code >= 0x10000) {
            AppendUnit(&bytes, 0xD800 + ((code - 0x10000) >> 10));
            AppendUnit(&bytes, 0xDC00 + ((code - 0x10000) & 0x3FFU));
        } else {
            AppendUnit(&bytes, code);
        }
    }
    return bytes;
}

KOVSharedBuff NewPathBuffer(const std::string& path) {
    const std::string bytes = PathBufferBytes(path);
    if (bytes.size() > std::numeric_limits<uint32_t>::max()) {
        throw std::length_error("the path is too long for a shared buffer");
    }
    KOVSharedBuff buffer = NewSharedBuffer(static_cast<uint32_t>(bytes.size()), nullptr, nullptr);
    if (buffer == nullptr) throw std::bad_alloc();
    std::memcpy(SharedBufferBytes(buffer), bytes.data(), bytes.size());
    return buffer;
}

}  // namespace kovhost
