/*
 * Converts settings values to the page's JSON and back, with the schema deciding which strings
 * travel as plain text. Both directions carry the key path down through arrays and dictionaries,
 * because the schema is asked by path. Going out, a string becomes a text object only if its key
 * takes text and its bytes decode; otherwise it keeps its general form. Coming back, the general
 * parser does the work and calls in here only for text objects.
 */
#include "settings_json.h"

#include <optional>

#include "base/tool_error.h"
#include "base/unicode.h"
#include "settings/typed_value.h"
#include "value_from_json.h"
#include "values/value_text.h"

namespace pdfsettings_tool {
namespace {

// Bounds the descent through unions whose members are unions. A type that reached itself again
// would otherwise recurse without end; at this depth the answer is simply no.
constexpr int kMaxUnionDepth = 8;

// A type with no "oneof" constraint counts as allowing neither string form, so its values are not
// shown as text.
bool Allows(const KeyInfo& info, const char* typeName) {
    const Value* oneOf = info.Constraint("oneof");
    if (oneOf == nullptr) return false;
    for (const Value& member : oneOf->members) {
        if (member.text == typeName) return true;
    }
    return false;
}

bool TakesTextAt(const SchemaInfo& schema, const KeyInfo& info, int depth) {
    if (info.category == "bindata") {
        return Allows(info, kLiteralStringType) || Allows(info, kHexStringType);
    }
    if (info.category != "union" || depth >= kMaxUnionDepth) return false;
    const Value* set = info.Constraint("set");
    // Both arms of the conditional yield a vector of the loop's own, which lives until the loop
    // ends; a union with no "set" gives an empty one and falls through to false.
    for (const Value& member : set != nullptr ? set->members : std::vector<Value>()) {
        if (member.IsString() && TakesTextAt(schema, schema.DescribeType(member.text), depth + 1)) {
            return true;
        }
    }
    return false;
}

// The text a string value holds, when it is one the page can show as text.
std::optional<std::string> TextOf(const Value& value) {
    if (value.kind != Value::Kind::BinData) return std::nullopt;
    if (value.typeName == kLiteralStringType) {
        std::string text = LiteralStringText(value.text);
        if (IsUtf8(text)) return text;
        return std::nullopt;
    }
    if (value.typeName == kHexStringType) {
        // Digits that do not decode as UTF-16 leave the optional empty, and the value then falls
        // through to nullopt.
        if (auto units = DecodeHexUnicode(value.text)) {
            std::string text = Utf16ToUtf8(*units);
            // Unpaired surrogates would come back as U+FFFD: not the same text.
            if (Utf8ToUtf16(text) == *units) return text;
        }
    }
    return std::nullopt;
}

std::optional<KeyInfo> Declared(const SchemaInfo& schema, const std::string& path) {
    if (path.empty()) return std::nullopt;
    // Turns the schema's exception into an empty answer, so one undeclared key inside a dictionary
    // does not stop the conversion of the rest.
    try {
        return schema.Describe(path);
    } catch (const ToolError&) {
        return std::nullopt;  // not declared there: shown and kept as it is
    }
}

}  // namespace

bool TakesText(const SchemaInfo& schema, const KeyInfo& info) {
    return TakesTextAt(schema, info, 0);
}

Json PageJson(const SchemaInfo& schema, const Value& value, const std::string& path) {
    if (value.IsArray()) {
        Json array = Json::array();
        for (size_t i = 0; i < value.members.size(); ++i) {
            array.push_back(PageJson(schema, value.members[i], MemberPath(path, i)));
        }
        return array;
    }
    if (value.IsDict()) {
        Json object = Json::object();
        for (const auto& entry : value.entries) {
            // The JSON key is made UTF-8, but the path goes on with the raw key, since that is
            // what the schema lookup is given.
            object[BytesAsUtf8(entry.first)] =
                PageJson(schema, entry.second, ChildPath(path, entry.first));
        }
        return object;
    }
    if (value.kind == Value::Kind::BinData) {
        const std::optional<KeyInfo> info = Declared(schema, path);
        if (info && TakesText(schema, *info)) {
            if (auto text = TextOf(value)) return Json{{"text", *text}};
        }
    }
    return ToJson(value);
}

Value PageValue(const SchemaInfo& schema, const Json& json, const std::string& path) {
    // Called only for text objects, with the path of that nested value, which may lie deeper than
    // the path given here. Capturing the schema by reference holds because the callback is used
    // only while ValueFromJson runs.
    return ValueFromJson(json, path, [&schema](const std::string& at, const std::string& text) {
        const std::optional<KeyInfo> info = Declared(schema, at);
        if (info) {
            if (std::optional<Value> value = SchemaTextValue(schema, *info, text)) return *value;
        }
        throw ToolError(at + ": takes no text; write the value as /Name, (text) or <hex>");
    });
}

}  // namespace pdfsettings_tool
