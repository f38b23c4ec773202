/*
 * Turns parsed settings values into text, either as one joboptions expression or as a list of key
 * paths with their values. ShowLines walks a dictionary through AddShowLines, which extends the
 * path at each level and passes whatever it doesn't open to JoboptionsText. JoboptionsText
 * recurses through arrays and dictionaries itself, so a nested value still ends up on one line.
 * The functions share no state; the list of lines is handed down by reference and filled in
 * traversal order.
 */
#include "values/value_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/unicode.h"

namespace pdfsettings_tool {
namespace {

constexpr double kExactIntegerLimit = 9007199254740992.0;  // 2^53

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An empty dictionary doesn't count, so [<< >>] stays one value, while [[<< /A 1 >>]] is found
// through the inner array and gets opened.
bool HoldsDictionary(const Value& value) {
    if (value.IsDict()) return !value.entries.empty();
    if (value.IsArray())
        return std::any_of(value.members.begin(), value.members.end(), HoldsDictionary);
    return false;
}

void AddShowLines(const std::string& path, const Value& value,
                  std::vector<std::pair<std::string, std::string>>& lines) {
    if (value.IsDict() && !value.entries.empty()) {
        for (const auto& entry : value.entries) {
            AddShowLines(ChildPath(path, entry.first), entry.second, lines);
        }
        return;
    }
    // Once one member holds a dictionary, every member gets its own indexed line, plain numbers
    // included.
    if (value.IsArray() && HoldsDictionary(value)) {
        for (size_t i = 0; i < value.members.size(); ++i) {
            AddShowLines(MemberPath(path, i), value.members[i], lines);
        }
        return;
    }
    // Only a hexadecimal string reached directly is decoded. Inside an array shown as one value it
    // keeps its <...> form, as does one that DecodeHexUnicode rejects.
    if (value.kind == Value::Kind::BinData && value.typeName == kHexStringType) {
        if (auto units = DecodeHexUnicode(value.text)) {
            lines.emplace_back(path, "\"" + Printable(Utf16ToUtf8(*units)) + "\"");
            return;
        }
    }
    lines.emplace_back(path, JoboptionsText(value));
}

}  // namespace

std::string FormatNumber(double number) {
    if (std::isnan(number)) return "nan";
    if (std::isinf(number)) return number < 0 ? "-inf" : "inf";
    // The magnitude check also keeps the cast within the range of long long. Negative zero passes
    // and prints as "0".
    if (number == std::trunc(number) && std::fabs(number) < kExactIntegerLimit) {
        return std::to_string(static_cast<long long>(number));
    }
    // Fixed notation has no exponent, so the largest doubles need 309 digits and the tiniest over
    // 320 characters.
    char digits[400];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, number, std::chars_format::fixed);
    if (result.ec != std::errc()) {
        std::snprintf(digits, sizeof digits, "%.17g", number);
        return digits;
    }
    // to_chars writes no terminating null, so the end must come from result.ptr.
    return std::string(digits, result.ptr);
}

std::string JoboptionsText(const Value& value) {
    switch (value.kind) {
        case Value::Kind::Number:
            return FormatNumber(value.number);
        case Value::Kind::String:
            return value.IsBoolean() ? value.text : "/" + Printable(value.text);
        case Value::Kind::UnicodeString:
            return "\"" + Printable(Utf16ToUtf8(value.units)) + "\"";
        case Value::Kind::BinData:
            if (value.typeName == kLiteralStringType) return "(" + Printable(value.text) + ")";
            if (value.typeName == kHexStringType) return "<" + Printable(value.text) + ">";
            return Printable(value.typeName) + "(" + Printable(value.text) + ")";
        case Value::Kind::Array: {
            std::string out = "[";
            for (size_t i = 0; i < value.members.size(); ++i) {
                if (i > 0) out += ' ';
                out += JoboptionsText(value.members[i]);
            }
            return out + "]";
        }
        case Value::Kind::Dict: {
            std::string out = "<<";
            for (const auto& entry : value.entries) {
                out += " /" + Printable(entry.first) + " " + JoboptionsText(entry.second);
            }
            return out + " >>";
        }
    }
    return {};
}

std::optional<std::u16string> DecodeHexUnicode(const std::string& hexDigits) {
    std::string digits;
    for (char c : hexDigits) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (HexDigit(c) < 0) return std::nullopt;
        digits += c;
    }
    // Four digits make one UTF-16 unit; the minimum of four guarantees that units[0] exists below.
    if (digits.size() < 4 || digits.size() % 4 != 0) return std::nullopt;
    std::u16string units;
    for (size_t i = 0; i < digits.size(); i += 4) {
        unsigned unit = 0;
        for (size_t j = 0; j < 4; ++j)
            unit = unit * 16 + static_cast<unsigned>(HexDigit(digits[i + j]));
        units += static_cast<char16_t>(unit);
    }
    // FEFF0041 gives "A"; a lone FEFF gives an empty text, which is still a result and not
    // nullopt.
    if (units[0] == 0xFEFF) return units.substr(1);
    if (units[0] == 0xFFFE) {
        std::u16string swapped;
        for (size_t i = 1; i < units.size(); ++i) {
            // After a mark read as FFFE each unit has its bytes reversed: 4100 becomes 0041, "A".
            swapped += static_cast<char16_t>(((units[i] & 0xFF) << 8) | (units[i] >> 8));
        }
        return swapped;
    }
    return std::nullopt;
}

std::string ChildPath(const std::string& parent, const std::string& key) {
    // The top level has an empty path, so its keys get no leading dot.
    return parent.empty() ? key : parent + "." + key;
}

std::string MemberPath(const std::string& parent, size_t index) {
    return parent + "[" + std::to_string(index) + "]";
}

std::vector<std::pair<std::string, std::string>> ShowLines(const Value& dict) {
    std::vector<std::pair<std::string, std::string>> lines;
    // Without this return, an empty dictionary would yield one line with an empty path and the
    // value "<< >>".
    if (dict.entries.empty()) return lines;
    AddShowLines("", dict, lines);
    // Paths are built from raw keys and escaped once here, after the recursion.
    for (auto& line : lines) line.first = Printable(line.first);
    return lines;
}

}  // namespace pdfsettings_tool
