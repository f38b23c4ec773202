// The text notation of values:
//   < key value ... >   a dictionary; a key is a bare word or a ( ) text
//   [ value ... ]       an array
//   ( ... )             a text that may hold blanks and punctuation; inner
//                       parentheses must balance, and there are no escapes
//   anything else       a bare word: a number when it reads wholly as a
//                       decimal number ("-1", "0.76", ".5"), else a string
// Blanks are spaces, tabs, CR and LF; < > [ ] ( need no blanks around them.
// A dictionary that names a key twice keeps the later value, in the place
// where the key first stood: schemas rely on it (a type that gives its
// category twice has the keywords of both halves).
#ifndef KOVHOST_POS_NOTATION_H
#define KOVHOST_POS_NOTATION_H

#include <string>

#include "pos/value.h"

namespace kovhost::pos {

// The one value that the text holds, with no reference; nullptr on failure,
// with error saying what went wrong and at which byte offset. Refuses nesting
// deeper than kMaxDepth. Never recurses, whatever the input.
Value* ParseNotation(const char* text, std::string& error);

// The value in the notation, readable again by ParseNotation when it holds
// only numbers, strings, arrays and dictionaries. Binary data and Unicode
// strings are written as ( ) texts of their bytes (UTF-8 for Unicode).
std::string WriteNotation(const Value& value);

}  // namespace kovhost::pos

#endif
