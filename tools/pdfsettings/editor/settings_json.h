// Settings as the page edits them: the JSON of `show --json`, except that a
// value of a key whose type is text, and which reads as text, is the object
// {"text": TEXT}, so that the page shows and takes text in any language and
// never meets escapes, byte-order marks or hexadecimal digits. Text typed on
// the page is stored as `set` stores typed text.
#ifndef PDFSETTINGS_EDITOR_SETTINGS_JSON_H
#define PDFSETTINGS_EDITOR_SETTINGS_JSON_H

#include <string>

#include "settings/schema_info.h"
#include "values/value.h"
#include "values/value_json.h"

namespace pdfsettings_tool {

// The value at the key path (empty for a whole settings dictionary) in the
// page's form. A string that does not read as text (bytes that are no UTF-8,
// hexadecimal digits that are no UTF-16) keeps the form of `show --json`.
Json PageJson(const SchemaInfo& schema, const Value& value, const std::string& path);

// The page's form back into a value at the key path; ToolError naming the
// path for a malformed value or text given to a key that takes none.
Value PageValue(const SchemaInfo& schema, const Json& json, const std::string& path);

// Whether values of the type are text: a binary-data type that allows a
// literal or a UTF-16 string, or a union with such a member.
bool TakesText(const SchemaInfo& schema, const KeyInfo& info);

}  // namespace pdfsettings_tool

#endif
