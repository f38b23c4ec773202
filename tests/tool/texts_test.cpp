// The tool's texts for people: numbers, one-line joboptions values, the
// key paths of `show`, FILETIME dates and UTF-8 repair.
#include <gtest/gtest.h>

#include <string>

#include "base/unicode.h"
#include "values/file_time.h"
#include "values/value_text.h"

namespace pdfsettings_tool {
namespace {

struct NumberCase {
    double number;
    const char* text;
};

class Numbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(Numbers, AreWrittenShortestAndExact) {
    EXPECT_EQ(FormatNumber(GetParam().number), GetParam().text);
    // This looks for either of the letters i and n, not for the word "in", so it leaves out "inf"
    // and would leave out "nan". For the other rows the text must read back as exactly the same
    // double.
    if (std::string(GetParam().text).find_first_of("in") == std::string::npos) {
        EXPECT_EQ(std::stod(FormatNumber(GetParam().number)), GetParam().number);
    }
}

// 1.2999999523162842 is the single-precision 1.3 widened to a double, so rounding it to 1.3 would
// change the number. 9007199254740992 is 2^53, from where on doubles no longer tell all whole
// numbers apart. 1e20 must be written out without an exponent.
INSTANTIATE_TEST_SUITE_P(Table, Numbers,
                         ::testing::Values(NumberCase{300, "300"}, NumberCase{-1, "-1"},
                                           NumberCase{0.76, "0.76"},
                                           NumberCase{1.2999999523162842, "1.2999999523162842"},
                                           NumberCase{2147483647, "2147483647"},
                                           NumberCase{9007199254740991.0, "9007199254740991"},
                                           NumberCase{9007199254740992.0, "9007199254740992"},
                                           NumberCase{1e20, "100000000000000000000"},
                                           NumberCase{-0.5, "-0.5"}, NumberCase{1.0 / 0.0, "inf"}));

TEST(JoboptionsValues, EachKindOnOneLine) {
    // Booleans are strings in these values, so "true" is written bare while another string becomes
    // a name with a slash.
    EXPECT_EQ(JoboptionsText(Value::String("true")), "true");
    EXPECT_EQ(JoboptionsText(Value::String("All")), "/All");
    EXPECT_EQ(JoboptionsText(Value::BinData("JoboptionsString", "a\r\nb")), "(a\\r\\nb)");
    EXPECT_EQ(JoboptionsText(Value::BinData("JoboptionsUnicodeString", "FEFF0041")), "<FEFF0041>");
    // The type name of binary data picks the form: parentheses, angle brackets for hex, or here
    // the type name in front. Control bytes are escaped so that the text stays on one line.
    EXPECT_EQ(JoboptionsText(Value::BinData("TarvekData", "<<\r\n>> setpagedevice\x01")),
              "TarvekData(<<\\r\\n>> setpagedevice\\001)");
    EXPECT_EQ(JoboptionsText(Value::Array({Value::Number(2), Value::Number(1)})), "[2 1]");
    EXPECT_EQ(JoboptionsText(Value::Dict({{"K", Value::Number(-1)}, {"Q", Value::Number(0.5)}})),
              "<< /K -1 /Q 0.5 >>");
    EXPECT_EQ(JoboptionsText(Value::Array()), "[]");
    EXPECT_EQ(JoboptionsText(Value::Dict()), "<< >>");
}

TEST(HexUnicode, DecodesUtf16WithItsMarkOnly) {
    // Blanks and line breaks between the digits are skipped.
    EXPECT_EQ(DecodeHexUnicode("FEFF 0046 00FC\r\n0072"), u"F\u00fcr");
    // The mark FFFE means that the low byte comes first, so 4600 is read as 0046, the letter F.
    EXPECT_EQ(DecodeHexUnicode("FFFE4600FC00"), u"F\u00fc");
    // A mark with nothing after it is an empty text, which is a result and differs from the
    // refusals below.
    EXPECT_EQ(DecodeHexUnicode("FEFF"), u"");
    EXPECT_FALSE(DecodeHexUnicode("00460046"));  // no mark: plain hex bytes
    EXPECT_FALSE(DecodeHexUnicode("FEFF004"));   // not whole units
    EXPECT_FALSE(DecodeHexUnicode("FEFF00G6"));
}

TEST(ShowLines, OpenDictionariesAndArraysOfDictionaries) {
    const Value settings = Value::Dict(
        {{"ColorImageDict",
          Value::Dict({{"QFactor", Value::Number(0.15)},
                       {"HSamples", Value::Array({Value::Number(1), Value::Number(1)})}})},
         {"Description",
          Value::Dict({{"DEU", Value::BinData("JoboptionsUnicodeString", "FEFF0046006C00E4")}})},
         {"OtherNamespaces",
          Value::Array({Value::Dict({{"IncludeSlug", Value::String("false")}}), Value::Dict()})},
         {"Empty", Value::Dict()}});
    // Dictionaries are opened into dotted paths and arrays of dictionaries into indexed ones, in
    // the order of the settings. An array of numbers stays on one line. An empty dictionary gets a
    // line of its own, or the key would vanish from the output. The hex text is shown decoded:
    // 0046 006C 00E4 are its three letters.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"ColorImageDict.QFactor", "0.15"},  {"ColorImageDict.HSamples", "[1 1]"},
        {"Description.DEU", "\"Fl\u00e4\""}, {"OtherNamespaces[0].IncludeSlug", "false"},
        {"OtherNamespaces[1]", "<< >>"},     {"Empty", "<< >>"}};
    EXPECT_EQ(ShowLines(settings), expected);
}

// Ticks are steps of 100 nanoseconds since the start of 1601, in UTC.
struct TimeCase {
    unsigned long long ticks;
    const char* iso;
};

class FileTimes : public ::testing::TestWithParam<TimeCase> {};

TEST_P(FileTimes, AreIsoUtcWithSevenDecimals) {
    std::string bytes;
    // Lays the number out as eight bytes with the lowest first, the order in which a FILETIME is
    // stored on little-endian machines.
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>((GetParam().ticks >> (8 * i)) & 0xFF);
    EXPECT_EQ(FileTimeToIso(bytes), std::string(GetParam().iso));
}

// 116444736000000000 ticks are the 11644473600 seconds from 1601 to 1970, and one tick less must
// borrow through every field, down to 1969. Later dates are written as that offset plus Unix
// seconds times 10000000. The last row has all bits set: it must be taken as unsigned, and its
// year has five digits.
INSTANTIATE_TEST_SUITE_P(
    Table, FileTimes,
    ::testing::Values(TimeCase{0, "1601-01-01T00:00:00.0000000Z"},
                      TimeCase{116444736000000000ULL, "1970-01-01T00:00:00.0000000Z"},
                      TimeCase{116444735999999999ULL, "1969-12-31T23:59:59.9999999Z"},
                      // 2024-02-29T12:00:00Z, a leap day
                      TimeCase{116444736000000000ULL + 1709208000ULL * 10000000ULL,
                               "2024-02-29T12:00:00.0000000Z"},
                      // 2026-12-22T13:51:59.1234567Z
                      TimeCase{116444736000000000ULL + 1797947519ULL * 10000000ULL + 1234567ULL,
                               "2026-12-22T13:51:59.1234567Z"},
                      TimeCase{0xFFFFFFFFFFFFFFFFULL, "60056-05-28T05:36:10.9551615Z"}));

// The lengths on either side of eight are refused even though the bytes are all zero, which as
// eight bytes would be a valid date. The table above runs under the name Table/FileTimes, so this
// suite does not clash with it.
TEST(FileTimes, OnlyEightBytesAreATime) {
    EXPECT_FALSE(FileTimeToIso(std::string(7, '\0')));
    EXPECT_FALSE(FileTimeToIso(std::string(9, '\0')));
}

TEST(Utf8, InvalidBytesBecomeTheirLatinCharacters) {
    // The byte FC stands alone and is no valid UTF-8, so it is taken as Latin-1 and becomes C3 BC.
    // The literal is split because b is a hex digit and would join the escape.
    EXPECT_EQ(BytesAsUtf8("a\xFC"
                          "b"),
              "a\xC3\xBC"
              "b");
    EXPECT_EQ(BytesAsUtf8("\xC3\xBC"), "\xC3\xBC");
    // A sequence that is refused is converted byte by byte, not as a whole: C0 becomes C3 80 and
    // AF becomes C2 AF.
    EXPECT_EQ(BytesAsUtf8("\xC0\xAF"), "\xC3\x80\xC2\xAF");              // overlong '/'
    EXPECT_EQ(BytesAsUtf8("\xED\xA0\x80"), "\xC3\xAD\xC2\xA0\xC2\x80");  // a surrogate
    EXPECT_EQ(BytesAsUtf8("\xE2\x82"), "\xC3\xA2\xC2\x82");              // cut short
    EXPECT_EQ(BytesAsUtf8("\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80");
}

TEST(Utf16, RoundTripsAndRepairsLoneSurrogates) {
    const std::string text =
        "Fl\xC3\xA4"
        "che \xF0\x9F\x98\x80";
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
    // The seven characters up to and including the blank take one unit each, and the emoji takes a
    // surrogate pair, which makes nine.
    EXPECT_EQ(Utf8ToUtf16(text).size(), 9u);
    // Half a pair has no character of its own and becomes the replacement character U+FFFD, EF BF
    // BD in UTF-8.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(0xD800))), "\xEF\xBF\xBD");
}

TEST(DisplayWidth, CountsTheColumnsOfATerminal) {
    // Width is neither bytes nor characters: the second text has seven bytes but six columns, and
    // the combining accent adds none to its letter. Columns lined up by byte count would shift on
    // such names.
    const std::pair<const char*, size_t> cases[] = {
        {"Screen", 6},
        {"Fl\xC3\xA4"
         "che",
         6},                                          // Latin-1: one column each
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 6},  // three CJK characters, two each
        {"e\xCC\x81", 1},                             // e and a combining acute
        {"\xF0\x9F\x98\x80", 2},                      // an emoji
        {"\xEF\xBC\xA1", 2},                          // fullwidth A
    };
    for (const auto& c : cases) EXPECT_EQ(DisplayWidth(c.first), c.second) << c.first;
}

}  // namespace
}  // namespace pdfsettings_tool
