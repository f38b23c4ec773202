// Values as JSON, in the forms of `show --json` and `list --json`.
#ifndef PDFSETTINGS_TOOL_VALUE_JSON_H
#define PDFSETTINGS_TOOL_VALUE_JSON_H

#include <nlohmann/json.hpp>
#include <string>

#include "values/value.h"

namespace pdfsettings_tool {

using Json = nlohmann::ordered_json;

// Dictionary as object in iteration order; array as array; number as JSON
// number, whole ones below 2^53 without fraction; "true"/"false" as JSON
// booleans; other names as "/Name"; literal strings as "(bytes)", hexadecimal
// strings as "<bytes>", other binary data as {"type", "hex"}; Unicode strings
// as {"unicode": text}. Bytes that are not UTF-8 become U+00XX.
Json ToJson(const Value& value);

// One entry of the settings list: the texts as plain strings, ReadOnly and
// the show/hide numbers as integers, ModDate as an ISO 8601 time.
Json ListEntryToJson(const Value& entry);

// JSON text as the tool prints it: indented, and ASCII only, so that a byte
// that is not UTF-8 reads \u00XX.
std::string JsonText(const Json& json);

}  // namespace pdfsettings_tool

#endif
