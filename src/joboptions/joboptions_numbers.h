// Numbers of a joboptions text, read and written with '.' as the decimal
// separator whatever the process locale.
#ifndef PDFSETTINGS_JOBOPTIONS_JOBOPTIONS_NUMBERS_H
#define PDFSETTINGS_JOBOPTIONS_JOBOPTIONS_NUMBERS_H

#include <cstddef>
#include <cstdint>

namespace PDFSettingsImpl {

// A converted number and the bytes the conversion took (0: no number there).
struct ConvertedNumber {
    double value;
    size_t length;
};

// As strtol with base 0 on a 32-bit long: an optional sign, then "0x" or "0X"
// and hexadecimal digits, a leading 0 and octal digits, or decimal digits.
// Beyond the 32-bit range the value stays at its limit. Reads at most up to
// end; no leading whitespace is taken.
ConvertedNumber ConvertInteger(const char* text, const char* end);

// As strtod on decimal notation: an optional sign, digits with an optional
// fraction (at least one digit in all), an optional exponent. A value beyond
// the range of a double is an infinity of its sign, one below it a zero.
// Hexadecimal reals, infinities and NaNs are not read.
ConvertedNumber ConvertReal(const char* text, const char* end);

// The formats numbers are written in: "%i" of a 32-bit integer, and "%.Nf".
// Each writes the text into buffer and answers its length, or 0 when the
// text does not fit in size bytes; nothing is written past buffer + size.
size_t FormatInteger(int32_t value, char* buffer, size_t size);
size_t FormatFixed(double value, int decimals, char* buffer, size_t size);

// The largest text FormatFixed makes of a finite double with up to 5 decimals:
// sign, 309 integer digits, point, decimals.
constexpr size_t kMaxFixedLength = 1 + 309 + 1 + 5;

}  // namespace PDFSettingsImpl

#endif
