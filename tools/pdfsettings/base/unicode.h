// Conversions between the text forms the tool meets: UTF-8 on the command
// line and on output, UTF-16 in host Unicode strings and path buffers, and
// bytes of unknown encoding in joboptions strings.
#ifndef PDFSETTINGS_TOOL_UNICODE_H
#define PDFSETTINGS_TOOL_UNICODE_H

#include <cstddef>
#include <string>

namespace pdfsettings_tool {

// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const std::u16string& units);
// Bytes that are not UTF-8 become U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);
// Valid UTF-8 sequences as they stand; every other byte as the character
// U+00XX of its value, so that the result is always valid UTF-8.
std::string BytesAsUtf8(const std::string& bytes);
// Text safe to print on a terminal: as BytesAsUtf8, with every control
// character (C0, DEL and C1, which terminals act on) written as an escape,
// \n, \r, \t or a backslash and three octal digits per byte.
std::string Printable(const std::string& bytes);
bool IsUtf8(const std::string& bytes);
// As Printable, with every byte that is no UTF-8 escaped too: a file name so
// shown cannot be taken for that of another file.
std::string PrintableName(const std::string& bytes);
// The columns a UTF-8 text takes on a terminal, for aligning columns: wide
// East Asian characters count two, combining marks none.
size_t DisplayWidth(const std::string& utf8);

}  // namespace pdfsettings_tool

#endif
