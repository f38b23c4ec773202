// Values typed the way the schema types their key, so that nobody has to
// write joboptions syntax for the common cases: a bare word for a key whose
// values are names (Binding=Left), plain text for a key whose values are
// text, stored as a literal string with the escapes it needs or, beyond
// ASCII, as the UTF-16 string that keeps it. What `show` prints for such a
// text ("quoted", with its escapes) reads back as the same text.
#ifndef PDFSETTINGS_TOOL_TYPED_VALUE_H
#define PDFSETTINGS_TOOL_TYPED_VALUE_H

#include <optional>
#include <string>

#include "settings/schema_info.h"
#include "values/value.h"

namespace pdfsettings_tool {

// The value of text for a key of the described type, or nothing when the
// type does not take plain words or text, or the text is written in an
// explicit joboptions form (/Name, (text), <hex>). ToolError for a quoted
// text that is not UTF-8.
std::optional<Value> SchemaTypedValue(const SchemaInfo& schema, const KeyInfo& info,
                                      const std::string& text);

// Text taken as it stands, with no joboptions forms or quotes read in it,
// for a key of the described type: as `set` stores plain text. Nothing when
// the type takes no text; ToolError for text that is not UTF-8 where only
// the UTF-16 string could hold it.
std::optional<Value> SchemaTextValue(const SchemaInfo& schema, const KeyInfo& info,
                                     const std::string& text);

// Text as a literal string's bytes: parentheses and backslashes escaped,
// control characters as escapes.
std::string LiteralStringBytes(const std::string& text);
// The bytes a literal string's stored bytes stand for, its escapes read as
// PostScript reads them; the inverse of LiteralStringBytes.
std::string LiteralStringText(const std::string& bytes);
// Text as the hexadecimal digits of UTF-16 with a byte-order mark.
std::string UnicodeHexDigits(const std::string& utf8);

}  // namespace pdfsettings_tool

#endif
