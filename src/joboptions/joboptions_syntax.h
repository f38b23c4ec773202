// The bytes of a joboptions text and what they mean to the reader.
//
// A joboptions text is read as bytes; no character encoding is applied, and
// numbers always use '.' as the decimal separator.
#ifndef PDFSETTINGS_JOBOPTIONS_JOBOPTIONS_SYNTAX_H
#define PDFSETTINGS_JOBOPTIONS_JOBOPTIONS_SYNTAX_H

#include <cstddef>
#include <cstdint>

namespace PDFSettingsImpl {

// Skipped between tokens. Form feed ends a name but is not whitespace.
constexpr bool IsJoboptionsWhitespace(unsigned char byte) {
    return byte == '\t' || byte == '\n' || byte == '\r' || byte == ' ';
}

// End a key or a name.
constexpr bool IsNameDelimiter(unsigned char byte) {
    switch (byte) {
        case '(':
        case ')':
        case '<':
        case '>':
        case '[':
        case ']':
        case '{':
        case '}':
        case '/':
        case '%':
        case 0:
        case '\t':
        case '\n':
        case '\f':
        case '\r':
        case ' ':
            return true;
        default:
            return false;
    }
}

// End the token that decides whether a number is read as an integer or a real.
constexpr bool IsNumberEnd(unsigned char byte) {
    return byte == ' ' || byte == '\n' || byte == '\r' || byte == '\t' || byte == ']' ||
           byte == '>';
}

constexpr bool IsLineEnd(unsigned char byte) {
    return byte == '\r' || byte == '\n';
}

// Key names and name values longer than this are not read.
constexpr size_t kMaxNameLength = 255;

// Dictionaries and arrays nest at most this deep, in the text and in what the
// writer is given; real settings nest three or four levels. The limit keeps a
// hostile text or value from exhausting the stack.
constexpr int32_t kMaxNesting = 256;

constexpr char kOperatorSetParams[] = "settarvekparams";
constexpr char kTrailerKey[] = "TarvekData";
constexpr char kTrailerTypeName[] = "TarvekData";
constexpr char kLiteralStringTypeName[] = "JoboptionsString";
constexpr char kHexStringTypeName[] = "JoboptionsUnicodeString";

// What a settings set without trailer gets behind its parameter dictionary.
constexpr char kEmptyPageDeviceTrailer[] = "<<\r\n>> setpagedevice\r\n";

}  // namespace PDFSettingsImpl

#endif
