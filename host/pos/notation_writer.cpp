#include <charconv>
#include <cmath>
#include <string_view>

#include "pos/dict.h"
#include "pos/notation.h"

namespace kovhost::pos {
namespace {

bool IsNumberWord(std::string_view word) {
    size_t i = word.empty() || (word[0] != '-' && word[0] != '+') ? 0 : 1;
    bool digit = false;
    bool point = false;
    for (; i < word.size(); ++i) {
        if (word[i] >= '0' && word[i] <= '9')
            digit = true;
        else if (word[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

// A bare word reads back as the same string; anything else goes in parentheses.
bool CanBeBare(std::string_view text) {
    if (text.empty() || IsNumberWord(text)) return false;
    for (char c : text)
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '<' || c == '>' || c == '[' ||
            c == ']' || c == '(' || c == ')')
            return false;
    return true;
}

void WriteText(std::string_view text, std::string& out) {
    if (CanBeBare(text)) {
        out += text;
        return;
    }
    out += '(';
    out += text;
    out += ')';
}

void WriteNumber(double value, std::string& out) {
    if (!std::isfinite(value)) {
        out += std::isnan(value) ? "(nan)" : value > 0 ? "(inf)" : "(-inf)";
        return;
    }
    // Fixed notation, since the reader takes no exponents; shortest form that
    // reads back as the same double.
    char digits[1100];
    auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    out.append(digits, result.ptr);
}

void WriteUtf8(const std::vector<uint16_t>& units, std::string& out) {
    // Skips the mark and the closing zero; unpaired surrogates become U+FFFD.
    for (size_t i = 1; i + 1 < units.size(); ++i) {
        uint32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 2 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

void Write(const Value& value, std::string& out, int depth) {
    if (depth > kMaxDepth) {
        out += "(...)";
        return;
    }
    switch (value.Type()) {
        case POS_TYPE_NUMBER:
            WriteNumber(static_cast<const Number&>(value).Get(), out);
            return;
        case POS_TYPE_STRING:
            WriteText(static_cast<const String&>(value).Text(), out);
            return;
        case POS_TYPE_UNICODE_STRING: {
            std::string text;
            WriteUtf8(static_cast<const UnicodeString&>(value).Units(), text);
            out += '(' + text + ')';
            return;
        }
        case POS_TYPE_BIN_DATA: {
            const auto& data = static_cast<const BinData&>(value);
            out += '(';
            out.append(reinterpret_cast<const char*>(data.Bytes()), data.Size());
            out += ')';
            return;
        }
        case POS_TYPE_ARRAY: {
            const auto& array = static_cast<const Array&>(value);
            out += '[';
            for (uint32_t i = 0; i < array.Count(); ++i) {
                out += ' ';
                Write(*array.At(i), out, depth + 1);
            }
            out += " ]";
            return;
        }
        case POS_TYPE_DICT:
            out += '<';
            static_cast<const Dict&>(value).ForEach([&](std::string_view key, const Value& member) {
                out += ' ';
                WriteText(key, out);
                out += ' ';
                Write(member, out, depth + 1);
            });
            out += " >";
            return;
        case POS_TYPE_NONE:
            return;
    }
}

}  // namespace

std::string WriteNotation(const Value& value) {
    std::string out;
    Write(value, out, 0);
    return out;
}

}  // namespace kovhost::pos
