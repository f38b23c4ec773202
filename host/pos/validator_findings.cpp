#include "pos/validator_findings.h"

#include <algorithm>
#include <charconv>

namespace kovhost::pos {
namespace validation {

std::string FormatNumber(double value) {
    char digits[64];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

std::vector<std::string> Texts(Findings& findings, const std::string& rootPath) {
    std::vector<std::string> texts;
    texts.reserve(findings.size());
    for (Finding& finding : findings)
        texts.push_back((finding.path.empty() ? rootPath : finding.path) + " " + finding.Message());
    return texts;
}

}  // namespace validation

using validation::FormatNumber;

void AppendPathKey(std::string& out, std::string_view key) {
    if (key.empty()) {
        out += "%00";
        return;
    }
    // Nearly every key is written as it stands.
    const auto plain = [](char c) {
        return c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '%';
    };
    if (std::all_of(key.begin(), key.end(), plain)) {
        out.append(key);
        return;
    }
    for (char c : key) {
        switch (c) {
            case ' ':
                out += "%20";
                break;
            case '\t':
                out += "%09";
                break;
            case '\r':
                out += "%0D";
                break;
            case '\n':
                out += "%0A";
                break;
            case '%':
                out += "%25";
                break;
            default:
                out += c;
        }
    }
}

std::string PathKey(std::string_view key) {
    std::string out;
    AppendPathKey(out, key);
    return out;
}

std::string Describe(const Value* value) {
    if (value == nullptr) return "none";
    switch (value->Type()) {
        case POS_TYPE_NUMBER:
            return "the number " + FormatNumber(static_cast<const Number*>(value)->Get());
        case POS_TYPE_STRING: {
            const std::string text(static_cast<const String*>(value)->Text());
            constexpr size_t kShown = 64;
            return "the string '" +
                   (text.size() <= kShown ? text : text.substr(0, kShown) + "...") + "'";
        }
        case POS_TYPE_UNICODE_STRING:
            return "a Unicode string";
        case POS_TYPE_BIN_DATA:
            return "binary data of type " +
                   std::string(static_cast<const BinData*>(value)->TypeName());
        case POS_TYPE_ARRAY: {
            uint32_t count = static_cast<const Array*>(value)->Count();
            return "an array of " + std::to_string(count) + (count == 1 ? " member" : " members");
        }
        case POS_TYPE_DICT:
            return "a dictionary";
        case POS_TYPE_NONE:
            break;
    }
    return "a value of no known kind";
}

}  // namespace kovhost::pos
