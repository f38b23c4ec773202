/*
 * Turns text into a value of a kind the schema allows for a key, and converts text to and from the
 * stored forms of strings. Both schema entry points go to Typed, which chooses by category and
 * tries the members of a union in turn; text types end in PlainTextValue, which picks the string
 * kind. SchemaTypedValue reads quotes and declines explicit forms, while SchemaTextValue takes the
 * bytes as they stand. An empty optional means that the type or form is not handled here, whereas
 * text that has to be UTF-8 and is not throws.
 */
#include "settings/typed_value.h"

#include <algorithm>
#include <cstdio>

#include "base/tool_error.h"
#include "base/unicode.h"
#include "values/key_path.h"

namespace pdfsettings_tool {
namespace {

// Ends the search when a union leads back to itself through its members.
constexpr int kMaxUnionDepth = 8;

// Without a oneof constraint every string kind is allowed.
bool Allows(const KeyInfo& info, const char* typeName) {
    const Value* oneOf = info.Constraint("oneof");
    if (oneOf == nullptr) return true;
    return std::any_of(oneOf->members.begin(), oneOf->members.end(),
                       [typeName](const Value& member) { return member.text == typeName; });
}

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

int OctalDigit(char c) {
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

// The text inside "..." as show writes it: \n, \r, \t and \ooo escapes.
std::string Unquoted(const std::string& quoted) {
    // The loop bounds leave out both quotes. "a\101" gives aA, since 1 * 64 + 0 * 8 + 1 = 65. A
    // backslash that starts none of the known escapes, or stands right before the closing quote,
    // is kept as it is.
    std::string text;
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        const char c = quoted[i];
        if (c != '\\' || i + 2 >= quoted.size()) {
            text += c;
            continue;
        }
        const char next = quoted[i + 1];
        if (next == 'n' || next == 'r' || next == 't') {
            text += next == 'n' ? '\n' : next == 'r' ? '\r' : '\t';
            ++i;
        } else if (i + 4 < quoted.size() && OctalDigit(next) >= 0 &&
                   OctalDigit(quoted[i + 2]) >= 0 && OctalDigit(quoted[i + 3]) >= 0) {
            text += static_cast<char>(OctalDigit(next) * 64 + OctalDigit(quoted[i + 2]) * 8 +
                                      OctalDigit(quoted[i + 3]));
            i += 3;
        } else {
            text += c;
        }
    }
    return text;
}

// shown: the text as the user gave it, for the message.
std::optional<Value> PlainTextValue(const KeyInfo& info, const std::string& text,
                                    const std::string& shown) {
    // A literal string is preferred for ASCII, and is also used beyond ASCII when the hexadecimal
    // kind is not allowed. If just the hexadecimal kind is allowed, even ASCII text takes that
    // form.
    const bool literal = Allows(info, kLiteralStringType);
    const bool unicode = Allows(info, kHexStringType);
    if (literal && (IsAscii(text) || !unicode)) {
        return Value::BinData(kLiteralStringType, LiteralStringBytes(text));
    }
    if (!unicode) return std::nullopt;
    if (!IsUtf8(text)) throw ToolError("the text is not UTF-8: " + shown);
    return Value::BinData(kHexStringType, UnicodeHexDigits(text));
}

std::optional<Value> TextValue(const KeyInfo& info, const std::string& typed) {
    if (typed.empty() || typed[0] == '(' || typed[0] == '<') return std::nullopt;
    // The size test keeps a lone quote mark from counting as both the opening and the closing one.
    const bool quoted = typed.size() >= 2 && typed.front() == '"' && typed.back() == '"';
    return PlainTextValue(info, quoted ? Unquoted(typed) : typed, typed);
}

// plain: the text as it stands, taken only by a type of text.
std::optional<Value> Typed(const SchemaInfo& schema, const KeyInfo& info, const std::string& text,
                           bool plain, int depth) {
    if (info.category == "string") {
        if (!plain && !text.empty() && text[0] != '/' && IsKeyName(text))
            return Value::String(text);
        return std::nullopt;
    }
    if (info.category == "bindata")
        return plain ? PlainTextValue(info, text, BytesAsUtf8(text)) : TextValue(info, text);
    if (info.category == "union" && depth < kMaxUnionDepth) {
        const Value* set = info.Constraint("set");
        for (const Value& member : set != nullptr ? set->members : std::vector<Value>()) {
            if (!member.IsString()) continue;
            // The first member type that accepts the text wins, so the order of the set decides
            // whether a bare word becomes a name or a string.
            if (auto value =
                    Typed(schema, schema.DescribeType(member.text), text, plain, depth + 1)) {
                return value;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<Value> SchemaTypedValue(const SchemaInfo& schema, const KeyInfo& info,
                                      const std::string& text) {
    return Typed(schema, info, text, false, 0);
}

std::optional<Value> SchemaTextValue(const SchemaInfo& schema, const KeyInfo& info,
                                     const std::string& text) {
    return Typed(schema, info, text, true, 0);
}

std::string LiteralStringBytes(const std::string& text) {
    std::string bytes;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            bytes += '\\';
            bytes += c;
        } else if (c == '\n') {
            bytes += "\\n";
        } else if (c == '\r') {
            bytes += "\\r";
        } else if (c == '\t') {
            bytes += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            char octal[8];
            // Always three digits, so that a digit after the byte is not read into the escape:
            // 0x01 followed by 2 becomes \0012, which reads back as that byte and then 2.
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            bytes += octal;
        } else {
            bytes += c;
        }
    }
    return bytes;
}

std::string LiteralStringText(const std::string& bytes) {
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // An end of line that is not escaped reads as one line feed.
        if (c == '\r') {
            text += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            continue;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        // A backslash at the very end escapes nothing and is dropped.
        if (++i == bytes.size()) break;
        const char next = bytes[i];
        if (OctalDigit(next) >= 0) {
            int byte = 0;
            for (int digits = 0; digits < 3 && i < bytes.size() && OctalDigit(bytes[i]) >= 0;
                 ++digits, ++i) {
                byte = byte * 8 + OctalDigit(bytes[i]);
            }
            // The digit loop stops one past the escape and the outer loop adds one more, so
            // without this step the next byte would be lost.
            --i;
            // Three digits can exceed a byte: \501 is 321, of which the mask keeps 65, an A.
            text += static_cast<char>(byte & 0xFF);
            continue;
        }
        switch (next) {
            case 'n':
                text += '\n';
                break;
            case 'r':
                text += '\r';
                break;
            case 't':
                text += '\t';
                break;
            case 'b':
                text += '\b';
                break;
            case 'f':
                text += '\f';
                break;
            // An escaped end of line continues the string on the next line.
            case '\r':
                // A carriage return and a line feed after it count as one end of line, so both are
                // skipped.
                if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
                break;
            case '\n':
                break;
            default:
                text += next;  // \(, \), \\ and any other escaped byte stand for themselves
        }
    }
    return text;
}

std::string UnicodeHexDigits(const std::string& utf8) {
    std::string digits = "FEFF";
    char unit[8];
    // A character above U+FFFF takes two units, so U+1F600 adds D83DDE00; the text A gives
    // FEFF0041 in all.
    for (char16_t c : Utf8ToUtf16(utf8)) {
        std::snprintf(unit, sizeof unit, "%04X", static_cast<unsigned>(c));
        digits += unit;
    }
    return digits;
}

}  // namespace pdfsettings_tool
