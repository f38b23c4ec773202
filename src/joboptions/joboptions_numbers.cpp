#include "joboptions/joboptions_numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace PDFSettingsImpl {
namespace {

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

bool IsDecimalDigit(const char* at, const char* end) {
    return at < end && *at >= '0' && *at <= '9';
}

// Steps over an optional '-' or '+'; true for '-'.
bool TakeSign(const char*& at, const char* end) {
    if (at >= end || (*at != '-' && *at != '+')) return false;
    return *at++ == '-';
}

}  // namespace

ConvertedNumber ConvertInteger(const char* text, const char* end) {
    const char* at = text;
    const bool negative = TakeSign(at, end);
    int base = 10;
    if (at < end && *at == '0') {
        // "0x" counts as a prefix only when a hexadecimal digit follows;
        // otherwise the 0 alone is the number.
        if (end - at >= 3 && (at[1] == 'x' || at[1] == 'X') && DigitValue(at[2]) < 16) {
            base = 16;
            at += 2;
        } else {
            base = 8;
        }
    }
    const char* digits = at;
    // The magnitude is held one past the largest value: that is enough to
    // know whether the text went beyond either limit.
    const int64_t cap = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    while (at < end && DigitValue(*at) < base) {
        magnitude = magnitude * base + DigitValue(*at);
        if (magnitude > cap) magnitude = cap;
        ++at;
    }
    if (at == digits) return {0.0, 0};
    int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
    return {static_cast<double>(value), static_cast<size_t>(at - text)};
}

ConvertedNumber ConvertReal(const char* text, const char* end) {
    const char* at = text;
    const bool negative = TakeSign(at, end);
    const char* mantissa = at;
    // Decimal exponent of the leading significant digit, to tell an overflow
    // from an underflow when the value leaves the range of a double.
    int64_t magnitudeExponent = 0;
    bool significant = false;
    size_t digitCount = 0;
    while (IsDecimalDigit(at, end)) {
        if (*at != '0') significant = true;
        if (significant) ++magnitudeExponent;
        ++digitCount;
        ++at;
    }
    if (at < end && *at == '.') {
        ++at;
        while (IsDecimalDigit(at, end)) {
            if (!significant) {
                if (*at != '0')
                    significant = true;
                else
                    --magnitudeExponent;
            }
            ++digitCount;
            ++at;
        }
    }
    if (digitCount == 0) return {0.0, 0};
    if (at < end && (*at == 'e' || *at == 'E')) {
        const char* exponent = at + 1;
        const bool negativeExponent = TakeSign(exponent, end);
        if (IsDecimalDigit(exponent, end)) {
            int64_t value = 0;
            while (IsDecimalDigit(exponent, end)) {
                if (value < 100000000) value = value * 10 + (*exponent - '0');
                ++exponent;
            }
            magnitudeExponent += negativeExponent ? -value : value;
            at = exponent;
        }
    }
    double value = 0.0;
    // from_chars never consults the locale; it takes no '+', so the sign is
    // applied here.
    const std::from_chars_result result =
        std::from_chars(mantissa, at, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        value =
            significant && magnitudeExponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc()) {
        return {0.0, 0};
    }
    return {negative ? -value : value, static_cast<size_t>(result.ptr - text)};
}

size_t FormatInteger(int32_t value, char* buffer, size_t size) {
    const std::to_chars_result result = std::to_chars(buffer, buffer + size, value);
    return result.ec == std::errc() ? static_cast<size_t>(result.ptr - buffer) : 0;
}

size_t FormatFixed(double value, int decimals, char* buffer, size_t size) {
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + size, value, std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? static_cast<size_t>(result.ptr - buffer) : 0;
}

}  // namespace PDFSettingsImpl
