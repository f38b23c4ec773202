/*
 * Converts text between UTF-8 and UTF-16, makes arbitrary bytes fit to print, and measures how
 * many terminal columns a text takes. The UTF-8 readers all rest on Utf8SequenceAt, which accepts
 * one strictly valid sequence or reports none, and they differ in what a bad byte becomes: U+FFFD,
 * the character of the byte's value, or an octal escape. Bad input never fails a call, and each
 * loop moves on by at least one byte or unit. The functions keep no state between calls.
 */
#include "base/unicode.h"

namespace pdfsettings_tool {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Does not check its input: callers must pass no surrogate and nothing above U+10FFFF. U+20AC
// takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The length of the valid UTF-8 sequence at pos, or 0 when none starts there.
// Overlong forms, surrogates and values above U+10FFFF are not valid.
size_t Utf8SequenceAt(const std::string& s, size_t pos, char32_t* decoded) {
    // Goes through unsigned char, since a plain char may be signed and would spoil the comparisons
    // and shifts.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    size_t length = 0;
    char32_t c = 0;
    // The smallest value that needs this length; anything below it was written in an overlong
    // form.
    char32_t minimum = 0;
    if (lead < 0x80) {
        *decoded = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
        minimum = 0x10000;
    } else {
        // A continuation byte (80 to BF) or F8 and above cannot lead a sequence.
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, and the loop below must not read past
    // it.
    if (pos + length > s.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    // C0 AF decodes to 2F, below the minimum 80, and is refused as overlong; ED A0 80 gives the
    // surrogate D800; F4 90 80 80 gives 110000, beyond the last code point.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    *decoded = c;
    return length;
}

// The code point at pos and its length in bytes; a byte that starts no valid
// sequence is one byte long and decodes as U+FFFD, with valid false.
size_t NextCodePoint(const std::string& s, size_t pos, char32_t* decoded, bool* valid) {
    const size_t length = Utf8SequenceAt(s, pos, decoded);
    *valid = length > 0;
    if (*valid) return length;
    *decoded = kReplacement;
    // Only one byte is skipped, so decoding resumes at the very next one: a cut-off E2 82 gives
    // two replacements.
    return 1;
}

}  // namespace

std::string Utf16ToUtf8(const std::u16string& units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // A high surrogate counts only with a low one right after it. D83D DE00 gives 10000 + (3D
        // << 10) + 200 = 1F600, and the second unit is skipped.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // Only the lone surrogate is replaced; the unit after it is read on its own in the
            // next round.
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string Utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // Enough for any text: one to three bytes give one unit, four bytes give two.
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = 0;
        bool valid = false;
        const size_t length = NextCodePoint(text, pos, &c, &valid);
        // The reverse of the pairing in Utf16ToUtf8: 1F600 less 10000 is F600, whose upper ten
        // bits 3D give D83D and lower ten bits 200 give DE00.
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        pos += length;
    }
    return out;
}

// The result is valid UTF-8 whatever comes in. Valid sequences are copied as they are; a stray E4
// is taken as U+00E4 and becomes C3 A4.
std::string BytesAsUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t pos = 0;
    while (pos < bytes.size()) {
        char32_t c = 0;
        const size_t length = Utf8SequenceAt(bytes, pos, &c);
        if (length == 0) {
            AppendUtf8(out, static_cast<unsigned char>(bytes[pos]));
            ++pos;
        } else {
            out.append(bytes, pos, length);
            pos += length;
        }
    }
    return out;
}

namespace {

// The second range is DEL and the C1 controls, which some terminals obey just like the first ones.
bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

void AppendEscape(std::string& out, unsigned char byte) {
    if (byte == '\n') {
        out += "\\n";
    } else if (byte == '\r') {
        out += "\\r";
    } else if (byte == '\t') {
        out += "\\t";
    } else {
        // Three octal digits, with leading zeros, so a digit that follows in the text cannot be
        // taken for part of the escape: 1B gives \033.
        out += '\\';
        out += static_cast<char>('0' + (byte >> 6));
        out += static_cast<char>('0' + ((byte >> 3) & 7));
        out += static_cast<char>('0' + (byte & 7));
    }
}

}  // namespace

namespace {

// The control test comes after a bad byte has got its value, so a stray 85 is escaped as \205 in
// either mode. A stray E4 is printed as U+00E4, or as \344 when escapeNonUtf8 is set.
std::string PrintableWith(const std::string& bytes, bool escapeNonUtf8) {
    std::string out;
    out.reserve(bytes.size());
    size_t pos = 0;
    while (pos < bytes.size()) {
        char32_t c = 0;
        bool valid = false;
        const size_t length = NextCodePoint(bytes, pos, &c, &valid);
        // A byte that is no UTF-8 stands for the character of its value, as in BytesAsUtf8.
        if (!valid) c = static_cast<unsigned char>(bytes[pos]);
        if (IsControl(c) || (!valid && escapeNonUtf8)) {
            // Escapes the original bytes, not the code point: U+0085 written as C2 85 gives
            // \302\205.
            for (size_t i = 0; i < length; ++i) {
                AppendEscape(out, static_cast<unsigned char>(bytes[pos + i]));
            }
        } else if (valid) {
            out.append(bytes, pos, length);
        } else {
            AppendUtf8(out, c);
        }
        pos += length;
    }
    return out;
}

}  // namespace

std::string Printable(const std::string& bytes) {
    return PrintableWith(bytes, false);
}

bool IsUtf8(const std::string& bytes) {
    // Valid text passes through BytesAsUtf8 unchanged, while each bad byte is 80 or above and
    // grows to two bytes, so equality means that there was none. Empty text counts as UTF-8.
    return BytesAsUtf8(bytes) == bytes;
}

// Keeps names apart that Printable would show alike: a raw E4 is escaped here, while the same
// letter in proper UTF-8 is shown as itself.
std::string PrintableName(const std::string& bytes) {
    return PrintableWith(bytes, true);
}

namespace {

// Both ends belong to the range, so a single character has first equal to last.
struct Range {
    char32_t first;
    char32_t last;
};

// East Asian wide and fullwidth characters: two columns on a terminal.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// Combining marks and zero-width characters: no column of their own.
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A},
    {0x064B, 0x065F}, {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064},
    {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF},
};

// A linear search, so the tables need no particular order. The array is taken by reference to keep
// its length.
template <size_t N>
bool In(const Range (&ranges)[N], char32_t c) {
    for (const Range& range : ranges) {
        if (c >= range.first && c <= range.last) return true;
    }
    return false;
}

}  // namespace

// An "e" followed by U+0301 takes one column, "a" followed by U+4E00 takes three. A bad byte
// counts as U+FFFD, one column. Control characters count one as well, so text should go through
// Printable first if it may hold some.
size_t DisplayWidth(const std::string& utf8) {
    size_t width = 0;
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c = 0;
        bool valid = false;
        pos += NextCodePoint(utf8, pos, &c, &valid);
        if (In(kZeroWidth, c)) continue;
        width += In(kWide, c) ? 2 : 1;
    }
    return width;
}

}  // namespace pdfsettings_tool
