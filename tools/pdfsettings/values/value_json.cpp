/*
 * Turns values into JSON in two shapes. ToJson recurses through a value and marks names, strings
 * and binary data so that the kinds stay apart in the output. ListEntryToJson gives some fields of
 * a list entry a plainer form and hands the rest to ToJson. JsonText prints the result of either.
 */
#include "values/value_json.h"

#include <cmath>

#include "base/unicode.h"
#include "values/file_time.h"

namespace pdfsettings_tool {
namespace {

constexpr double kExactIntegerLimit = 9007199254740992.0;  // 2^53

Json NumberJson(double number) {
    // 300.0 prints as 300 and 0.5 keeps its fraction. NaN fails the first test and infinity the
    // second, so neither reaches the integer cast, where the result would be undefined.
    if (number == std::trunc(number) && std::fabs(number) < kExactIntegerLimit) {
        return Json(static_cast<int64_t>(number));
    }
    return Json(number);
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : bytes) {
        // Without the unsigned cast, a byte from 0x80 up could give a negative index.
        const auto byte = static_cast<unsigned char>(c);
        out += digits[byte >> 4];
        out += digits[byte & 0x0F];
    }
    return out;
}

// The plain text of a name or Unicode string in a list entry.
Json PlainText(const Value& value) {
    // No marker is added here: the name Foo gives "Foo", where ToJson gives "/Foo".
    if (value.kind == Value::Kind::UnicodeString) return Utf16ToUtf8(value.units);
    if (value.IsString()) return BytesAsUtf8(value.text);
    return ToJson(value);
}

}  // namespace

Json ToJson(const Value& value) {
    switch (value.kind) {
        case Value::Kind::Number:
            return NumberJson(value.number);
        case Value::Kind::String:
            // Must come before the name form, or true would print as "/true".
            if (value.IsBoolean()) return Json(value.text == "true");
            return Json("/" + BytesAsUtf8(value.text));
        case Value::Kind::UnicodeString:
            return Json{{"unicode", Utf16ToUtf8(value.units)}};
        case Value::Kind::BinData:
            if (value.typeName == kLiteralStringType) return "(" + BytesAsUtf8(value.text) + ")";
            if (value.typeName == kHexStringType) return "<" + BytesAsUtf8(value.text) + ">";
            return Json{{"type", BytesAsUtf8(value.typeName)}, {"hex", Hex(value.text)}};
        case Value::Kind::Array: {
            Json array = Json::array();
            for (const Value& member : value.members) array.push_back(ToJson(member));
            return array;
        }
        case Value::Kind::Dict: {
            // Starting from an explicit object makes an empty dictionary print as {} and not as
            // null.
            Json object = Json::object();
            for (const auto& entry : value.entries) {
                object[BytesAsUtf8(entry.first)] = ToJson(entry.second);
            }
            return object;
        }
    }
    return nullptr;
}

Json ListEntryToJson(const Value& entry) {
    Json object = Json::object();
    for (const auto& field : entry.entries) {
        const std::string& key = field.first;
        const Value& value = field.second;
        if (key == "SettingsName" || key == "FullFilePath") {
            object[key] = PlainText(value);
        } else if (key == "ModDate" && value.kind == Value::Kind::BinData) {
            auto iso = FileTimeToIso(value.text);
            // FileTimeToIso gives nothing unless there are exactly 8 bytes; other lengths fall
            // back to the ToJson form.
            object[key] = iso ? Json(*iso) : ToJson(value);
        } else if (key == "ShowHide" && value.IsDict()) {
            Json rows = Json::object();
            for (const auto& row : value.entries) rows[BytesAsUtf8(row.first)] = ToJson(row.second);
            object[key] = rows;
        } else {
            object[BytesAsUtf8(key)] = ToJson(value);
        }
    }
    return object;
}

std::string JsonText(const Json& json) {
    // dump throws on strings that are not valid UTF-8, which is why stored bytes go through
    // BytesAsUtf8 before they enter the JSON.
    return json.dump(2, ' ', true) + "\n";
}

}  // namespace pdfsettings_tool
