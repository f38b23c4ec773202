/*
 * Walks a settings value depth first and returns a sentence about the first part that joboptions
 * text cannot express, such as a number that is not finite or a key that IsKeyName rejects. The
 * path grows on the way down, so the message can name the exact place. An empty result means
 * nothing was found, and a container returns as soon as a child gives a non-empty one.
 */
#include "unwritable.h"

#include <cmath>

#include "key_path.h"
#include "value_text.h"

namespace pdfsettings_tool {
namespace {

constexpr int kMaxDepth = 512;
// The trailer entry at the top level holds binary data of its own type.
constexpr const char* kTrailerKey = "TarvekData";

std::string Find(const Value& value, const std::string& path, int depth) {
    // The outermost value has depth 0; nesting past the limit ends the recursion with the empty
    // result.
    if (depth > kMaxDepth) return std::string();
    switch (value.kind) {
        case Value::Kind::Number:
            if (!std::isfinite(value.number)) {
                return path + " holds a number out of range (" + FormatNumber(value.number) + ")";
            }
            return std::string();
        case Value::Kind::UnicodeString:
            return path + " holds a Unicode string, which joboptions text has no form for";
        case Value::Kind::BinData:
            // The exemption needs both depth 1 and the bare key as path, so the same key inside a
            // nested dictionary is still reported.
            if (value.typeName != kLiteralStringType && value.typeName != kHexStringType &&
                !(depth == 1 && path == kTrailerKey)) {
                return path + " holds binary data of type " + value.typeName +
                       ", which joboptions text has no form for";
            }
            return std::string();
        case Value::Kind::Array:
            for (size_t i = 0; i < value.members.size(); ++i) {
                std::string found = Find(value.members[i], MemberPath(path, i), depth + 1);
                if (!found.empty()) return found;
            }
            return std::string();
        case Value::Kind::Dict:
            for (const auto& entry : value.entries) {
                const std::string child = ChildPath(path, entry.first);
                // The key is tested before its value, so it is the key that gets reported when
                // both are unwritable.
                if (!IsKeyName(entry.first))
                    return "the key " + child + " cannot be written as a name";
                std::string found = Find(entry.second, child, depth + 1);
                if (!found.empty()) return found;
            }
            return std::string();
        case Value::Kind::String:
            // The text is stored without its slash, which the message puts back.
            if (!value.IsBoolean() && !IsKeyName(value.text)) {
                return path + " holds a name that cannot be written (/" + value.text + ")";
            }
            return std::string();
    }
    return std::string();
}

}  // namespace

std::string FirstUnwritable(const Value& settings) {
    return Find(settings, "", 0);
}

}  // namespace pdfsettings_tool
