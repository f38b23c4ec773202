/*
 * Parses the page's JSON into settings values by recursive descent, extending the key path at each
 * step so that an error names the exact place. Scalars are told apart by JSON type, strings by
 * their delimiters, and objects first by the special shapes they may have, then as dictionaries.
 * Plain text is not interpreted here: it goes to the caller's function, which knows the key's
 * type. Any failure throws, so no partly built value is returned.
 */
#include "value_from_json.h"

#include <cmath>

#include "base/tool_error.h"
#include "base/unicode.h"
#include "values/value_text.h"

namespace pdfsettings_tool {
namespace {

// Counted from 0 at the top value, so 32 levels below it are accepted and the next is refused
// before the recursion goes further.
constexpr int kMaxDepth = 32;

// Spaces are let through, and an empty text passes, so "<>" is an empty hexadecimal string.
// Callers that need strict pairs check for spaces themselves.
bool IsHexDigits(const std::string& text) {
    for (char c : text) {
        const bool digit =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!digit && c != ' ') return false;
    }
    return true;
}

// Expects a character that already passed IsHexDigits; there is no failure value, and anything
// else would come out as a meaningless number.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// All checks come before the loop, which reads two digits at a time and relies on an even count.
// "4A" gives 4 * 16 + 10 = 74, one byte.
std::string HexBytes(const std::string& digits, const std::string& path) {
    if (digits.size() % 2 != 0 || !IsHexDigits(digits) || digits.find(' ') != std::string::npos) {
        throw ToolError(path + ": \"hex\" must be pairs of hexadecimal digits");
    }
    std::string bytes;
    for (size_t i = 0; i < digits.size(); i += 2) {
        bytes += static_cast<char>(HexValue(digits[i]) * 16 + HexValue(digits[i + 1]));
    }
    return bytes;
}

// Tests the delimiters in turn and strips them. "()" is an empty literal string, while a lone "/"
// is too short for any form and reaches the final error.
Value FromString(const std::string& text, const std::string& path) {
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        return Value::BinData(kLiteralStringType, text.substr(1, text.size() - 2));
    }
    if (text.size() >= 2 && text.front() == '<' && text.back() == '>') {
        const std::string digits = text.substr(1, text.size() - 2);
        if (!IsHexDigits(digits)) throw ToolError(path + ": <...> holds hexadecimal digits only");
        return Value::BinData(kHexStringType, digits);
    }
    // Booleans are stored as the names true and false and arrive as JSON booleans, so the
    // spellings /true and /false are refused to leave one way to write each.
    if (text.size() >= 2 && text.front() == '/' && text != "/true" && text != "/false") {
        const std::string name = text.substr(1);
        if (!IsSettingsKey(name)) throw ToolError(path + ": not a name: " + text);
        return Value::String(name);
    }
    throw ToolError(path + ": a value is written /Name, (text) or <hex>, not " + text);
}

Value FromJson(const Json& json, const std::string& path, const TextValues& texts, int depth) {
    if (depth > kMaxDepth)
        throw ToolError(path + ": nested deeper than " + std::to_string(kMaxDepth));
    if (json.is_boolean()) return Value::String(json.get<bool>() ? "true" : "false");
    if (json.is_number()) {
        const double number = json.get<double>();
        if (!std::isfinite(number)) throw ToolError(path + ": not a finite number");
        return Value::Number(number);
    }
    if (json.is_string()) return FromString(json.get<std::string>(), path);
    if (json.is_array()) {
        Value array = Value::Array();
        for (size_t i = 0; i < json.size(); ++i) {
            array.members.push_back(FromJson(json[i], MemberPath(path, i), texts, depth + 1));
        }
        return array;
    }
    if (json.is_object()) {
        // The special shapes are tried before the dictionary, and match only with the exact member
        // count and string members. {"text": "a"} is text, but {"text": 5} is a dictionary with
        // the key text.
        if (json.size() == 1 && json.contains("unicode") && json["unicode"].is_string()) {
            return Value::Unicode(Utf8ToUtf16(json["unicode"].get<std::string>()));
        }
        if (json.size() == 1 && json.contains("text") && json["text"].is_string()) {
            return texts(path, json["text"].get<std::string>());
        }
        if (json.size() == 2 && json.contains("type") && json.contains("hex") &&
            json["type"].is_string() && json["hex"].is_string()) {
            return Value::BinData(json["type"].get<std::string>(),
                                  HexBytes(json["hex"].get<std::string>(), path));
        }
        Value dict = Value::Dict();
        for (const auto& entry : json.items()) {
            if (!IsSettingsKey(entry.key())) throw ToolError(path + ": not a key: " + entry.key());
            dict.entries.emplace_back(
                entry.key(),
                FromJson(entry.value(), ChildPath(path, entry.key()), texts, depth + 1));
        }
        return dict;
    }
    // JSON null ends up here: it stands for no settings value.
    throw ToolError(path + ": no value");
}

}  // namespace

bool IsSettingsKey(const std::string& key) {
    if (key.empty() || key.size() > 255) return false;
    for (char c : key) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 keys, are accepted; as negative chars
        // they would fall below 0x21 and be refused.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x21 || byte == 0x7F || std::string("()<>[]{}/%").find(c) != std::string::npos) {
            return false;
        }
    }
    return true;
}

Value ValueFromJson(const Json& json, const std::string& path, const TextValues& texts) {
    return FromJson(json, path, texts, 0);
}

}  // namespace pdfsettings_tool
