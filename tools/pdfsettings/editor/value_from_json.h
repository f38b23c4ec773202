// The page's values back into settings values: the inverse of the JSON form
// of `show --json` (value_json.h), with every malformed value refused.
#ifndef PDFSETTINGS_EDITOR_VALUE_FROM_JSON_H
#define PDFSETTINGS_EDITOR_VALUE_FROM_JSON_H

#include <functional>
#include <string>

#include "values/value.h"
#include "values/value_json.h"

namespace pdfsettings_tool {

// The value that plain text stands for at a key path; ToolError when the
// key takes no text.
using TextValues = std::function<Value(const std::string& path, const std::string& text)>;

// "/Name" a name, "(text)" a literal string, "<hex>" a hexadecimal string,
// true and false, numbers, arrays, objects as dictionaries, {"unicode": text}
// and {"type", "hex"} as written by ToJson, and {"text": text}, plain text
// that texts turns into the value its key stores. ToolError naming the key
// path for anything else, and for values nested deeper than a settings file
// goes.
Value ValueFromJson(const Json& json, const std::string& path, const TextValues& texts);

// A key a dictionary can hold: 1 to 255 bytes, none of them a PostScript
// delimiter, a blank or a control byte.
bool IsSettingsKey(const std::string& key);

}  // namespace pdfsettings_tool

#endif
