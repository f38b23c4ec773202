// A value typed on the command line, read strictly: the whole text must be
// exactly one joboptions value, read the way PostScript reads it, so that
// what the tool stores is what the user meant. The component's own reader is
// more forgiving (it stops a number at the first byte that is no digit and a
// string at the first ')'), which is right for stored files but would
// silently store less than was typed.
#ifndef PDFSETTINGS_TOOL_VALUE_PARSE_H
#define PDFSETTINGS_TOOL_VALUE_PARSE_H

#include <stdexcept>
#include <string>
#include <vector>

#include "values/value.h"

namespace pdfsettings_tool {

// Why a text is not one value, and the byte offset where reading stopped.
class ValueSyntaxError : public std::runtime_error {
public:
    ValueSyntaxError(const std::string& reason, size_t offset)
        : std::runtime_error(reason), offset_(offset) {}
    size_t Offset() const { return offset_; }

private:
    size_t offset_;
};

struct ParsedValue {
    Value value;
    // Texts that did not read as they look: "0x1F was read as 31 (hexadecimal)".
    std::vector<std::string> notes;
};

// The forms: /Name, (text) with balanced parentheses and backslash escapes,
// <hex digits>, true, false, numbers (decimal, with fraction and exponent;
// a leading 0 or 0x reads octal or hexadecimal as stored files do),
// [ values ], << /Key value ... >>. A literal string keeps its bytes as
// typed, with a backslash added before each inner parenthesis that has none,
// so that the joboptions reader ends the string where PostScript does.
ParsedValue ParseValueText(const std::string& text);

// What values look like, for error messages.
inline constexpr const char* kValueForms =
    "/Name, (text), <hex>, a number, true, false, [ ... ] or << /Key value ... >>";

}  // namespace pdfsettings_tool

#endif
