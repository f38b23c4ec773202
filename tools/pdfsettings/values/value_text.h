// Values written for people: as one-line joboptions values, and a whole
// settings dictionary as aligned key paths.
#ifndef PDFSETTINGS_TOOL_VALUE_TEXT_H
#define PDFSETTINGS_TOOL_VALUE_TEXT_H

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "values/value.h"

namespace pdfsettings_tool {

// Whole numbers below 2^53 in magnitude without fraction, others in the
// shortest fixed-point form that reads back as the same double.
std::string FormatNumber(double number);

// One joboptions value on one line: /Name, true, (text), <hex>, 1.5,
// [a b], << /Key value >>. Control bytes inside strings are written as
// escapes so that a value never breaks the line; binary data of another type
// is written as its type name followed by its bytes in parentheses.
std::string JoboptionsText(const Value& value);

// The text of a hexadecimal string that holds UTF-16 with a byte-order mark,
// as the descriptions of settings files do; nothing for any other content.
std::optional<std::u16string> DecodeHexUnicode(const std::string& hexDigits);

// A key path in the form findings use: '.' between dictionary levels and
// [i] for array members.
std::string ChildPath(const std::string& parent, const std::string& key);
std::string MemberPath(const std::string& parent, size_t index);

// A dictionary as lines of key path and value: nested dictionaries and
// arrays holding dictionaries are opened, everything else is one value;
// hexadecimal strings holding UTF-16 are shown as their text in quotes.
std::vector<std::pair<std::string, std::string>> ShowLines(const Value& dict);

}  // namespace pdfsettings_tool

#endif
