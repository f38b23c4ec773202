// The writer: canonical layout, the number rules, what makes a write fail,
// and the "TarvekData" entry.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "frame/kov_exceptions.h"
#include "joboptions/joboptions_writer.h"
#include "joboptions/pdfsettings_parser.h"
#include "joboptions_support.h"

namespace joboptions_test {
namespace {

using KOV_T_NMT::CKOVStreamClient;

// Builds settings in memory, writes them and compares the text byte for byte, or compares the
// error when something has no joboptions form. Small helpers make the host values, and WriteError
// turns a failed write into one line that starts with the error number and the path of the
// culprit. Several tests read the text back, because whatever is written must return as the same
// values. Writing touches the caller's dictionary: the TarvekData entry is taken out and put back,
// so tests describe the settings before and after a failed write.
CPOSString Name(const char* text) {
    return CPOSString::New(text);
}
CPOSNumber Number(double value) {
    return CPOSNumber::New(value);
}
// The type name decides the written form: JoboptionsString goes out in parentheses,
// JoboptionsUnicodeString in angle brackets, and TarvekData is accepted only as the trailer. The
// length is passed along, so zero bytes in the middle survive.
CPOSBinData Bin(const char* type, const std::string& bytes) {
    return CPOSBinData::New(type, bytes.data(), static_cast<uint32_t>(bytes.size()));
}
// Takes the bytes as they stand between the parentheses, so a backslash that the file needs must
// already be in them.
CPOSBinData Literal(const std::string& bytes) {
    return Bin("JoboptionsString", bytes);
}

CPOSArray Numbers(std::initializer_list<double> values) {
    CPOSArray array = CPOSArray::New();
    for (double v : values) array.Append(Number(v));
    return array;
}

// The first four bytes are the opening brackets and their line break. Hence kEmptyText + 4 is
// everything that follows the last entry, and tests append it to the entries they expect.
const char kEmptyText[] = "<<\r\n>> settarvekparams\r\n<<\r\n>> setpagedevice\r\n";

// "NUMBER: MESSAGE" of the error that writing raised; empty when it raised
// none.
std::string WriteError(CPOSDict& settings) {
    try {
        WriteText(settings);
    } catch (const KOV_T_NMT::CKOVError& error) {
        // Only component errors are turned into text; any other exception passes through and fails
        // the test.
        return std::to_string(ErrorNumber(error)) + ": " + error.what();
    }
    return "";
}

class Writer : public HostTest {};

TEST_F(Writer, WritesTheDocumentedExample) {
    CPOSDict settings = CPOSDict::New();
    settings.Put("AutoRotatePages", Name("All"));
    settings.Put("CompatibilityLevel", Number(1.4));
    CPOSDict image = CPOSDict::New();
    image.Put("QFactor", Number(0.76));
    image.Put("HSamples", Numbers({2, 1, 1, 2}));
    settings.Put("ColorImageDict", image);
    // Booleans are held as the names true and false and go out without a slash.
    settings.Put("EmbedAllFonts", Name("true"));
    CPOSDict description = CPOSDict::New();
    description.Put("ENU", Literal("Use these settings"));
    settings.Put("Description", description);

    EXPECT_EQ(WriteText(settings),
              "<<\r\n"
              "  /AutoRotatePages /All\r\n"
              "  /CompatibilityLevel 1.4\r\n"
              "  /ColorImageDict <<\r\n"
              "    /QFactor 0.76000\r\n"
              "    /HSamples [\r\n"
              "      2\r\n"
              "      1\r\n"
              "      1\r\n"
              "      2\r\n"
              "    ]\r\n"
              "  >>\r\n"
              "  /EmbedAllFonts true\r\n"
              "  /Description <<\r\n"
              "    /ENU (Use these settings)\r\n"
              "  >>\r\n"
              ">> settarvekparams\r\n"
              "<<\r\n"
              ">> setpagedevice\r\n");
}

// An empty dictionary or array still takes two lines, with the closing bracket indented like the
// key that opened it. The outermost level has no indent.
TEST_F(Writer, EmptyContainersCloseAtTheirLevel) {
    CPOSDict empty = CPOSDict::New();
    EXPECT_EQ(WriteText(empty), kEmptyText);

    CPOSDict settings = CPOSDict::New();
    CPOSDict outer = CPOSDict::New();
    outer.Put("D", CPOSDict::New());
    outer.Put("A", CPOSArray::New());
    settings.Put("Outer", outer);
    settings.Put("A", CPOSArray::New());
    EXPECT_EQ(WriteText(settings),
              "<<\r\n"
              "  /Outer <<\r\n"
              "    /D <<\r\n"
              "    >>\r\n"
              "    /A [\r\n"
              "    ]\r\n"
              "  >>\r\n"
              "  /A [\r\n"
              "  ]\r\n"
              ">> settarvekparams\r\n<<\r\n>> setpagedevice\r\n");
}

TEST_F(Writer, StringsAndNamesGoOutUnescaped) {
    CPOSDict settings = CPOSDict::New();
    settings.Put("T", Name("true"));
    settings.Put("F", Name("false"));
    // Only the exact lower-case spellings count as booleans, so this one keeps its slash.
    settings.Put("U", Name("True"));
    // Each parenthesis here has its own backslash, so none ends the string. Nothing is added or
    // decoded: \101 stays four bytes, and the line break goes out as it is.
    settings.Put("L", Literal("a\\) \\(b\\\\ \\101\r\n"));
    // The bytes are the hexadecimal digits themselves, blank included, not the values they stand
    // for.
    settings.Put("H", Bin("JoboptionsUnicodeString", "FEFF 0041"));
    // Bytes outside printable ASCII are allowed in names as long as they do not end the name or
    // read as a token of their own; 0x04, 0x82 and 0x9F are refused further down.
    settings.Put("N\xA0\xFF#", Name("\x01\x7F\xE9"));
    const std::string text = WriteText(settings);
    EXPECT_EQ(text,
              "<<\r\n"
              "  /T true\r\n"
              "  /F false\r\n"
              "  /U /True\r\n"
              "  /L (a\\) \\(b\\\\ \\101\r\n)\r\n"
              "  /H <FEFF 0041>\r\n"
              "  /N\xA0\xFF# /\x01\x7F\xE9\r\n"
              ">> settarvekparams\r\n<<\r\n>> setpagedevice\r\n");
    CPOSDict again = ReadText(text);
    // Reading turns the page-device dictionary that the writer added into a TarvekData entry,
    // which the original never had. Left in, it would make the comparison fail.
    again.Remove("TarvekData");
    EXPECT_TRUE(again.IsEqual(settings)) << Describe(again);
}

// Each value written under a plain key, as the line it gives.
struct NumberCase {
    double value;
    std::string written;
};

std::string FixedInCLocale(double value) {
    // The largest double has 309 digits before the point, so with sign, point and five decimals
    // the text still fits.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.5f", value);
    return buffer;
}

// A value that is whole in single precision and fits 32 bits goes out as an integer, other values
// with five decimals. So 16777217 becomes 16777216, its nearest single. 2147483647 rounds to
// 2147483648 in single precision, which is past the integer range, and is written from the double
// as 2147483647.00000. 2.999996 rounds to 3.00000 and is shortened to 3, while 2.999994 stays
// 2.99999.
TEST_F(Writer, NumbersFollowTheSinglePrecisionRule) {
    const std::vector<NumberCase> cases = {
        {300, "300"},
        {-1, "-1"},
        {0, "0"},
        {-0.0, "0"},
        {0.76, "0.76000"},
        {1.5, "1.50000"},
        {-0.5, "-0.50000"},
        // Five decimals that round to an integer give the integer the text
        // would be written as on the next round.
        {0.000001, "0"},
        {-0.000001, "0"},
        {2.999996, "3"},
        {-7.9999951, "-8"},
        {2.999994, "2.99999"},
        {1e-39, "0"},
        {3.0000001, "3"},
        {16777217, "16777216"},
        {-2147483648.0, "-2147483648"},
        {2147483647, "2147483647.00000"},
        {1e10, "10000000000.00000"},
        {-3e9, "-3000000000.00000"},
        // The largest numbers a PostScript interpreter reads, in full.
        {std::numeric_limits<float>::max(), FixedInCLocale(std::numeric_limits<float>::max())},
        {-std::numeric_limits<float>::max(), FixedInCLocale(-std::numeric_limits<float>::max())},
    };
    for (const NumberCase& c : cases) {
        CPOSDict settings = CPOSDict::New();
        settings.Put("N", Number(c.value));
        EXPECT_EQ(WriteText(settings), "<<\r\n  /N " + c.written + "\r\n" + (kEmptyText + 4))
            << "value " << c.value;
    }
    // 39 digits, the point and five decimals make 45, which confirms that the expected text for
    // the largest value is not cut short.
    EXPECT_EQ(FixedInCLocale(std::numeric_limits<float>::max()).size(), 45u);
}

// CompatibilityLevel gets one decimal and SyntheticBoldness two, at any depth and even for whole
// numbers. The spelling of the key must match exactly, so the lower-case key follows the ordinary
// rule.
TEST_F(Writer, SpecialKeysHaveTheirOwnDecimals) {
    CPOSDict settings = CPOSDict::New();
    // As a double 1.45 lies just below its decimal value and gives 1.4; rounded to single
    // precision first, it would lie above and give 1.5.
    settings.Put("CompatibilityLevel", Number(1.45));
    settings.Put("SyntheticBoldness", Number(1));
    CPOSDict nested = CPOSDict::New();
    nested.Put("CompatibilityLevel", Number(2));
    // Exactly half way between 0.12 and 0.13, and rounded to the even digit.
    nested.Put("SyntheticBoldness", Number(0.125));
    nested.Put("compatibilitylevel", Number(2));
    settings.Put("Nested", nested);
    CPOSDict asName = CPOSDict::New();
    // The decimals belong to numbers only; a name under the same key is written as a name.
    asName.Put("CompatibilityLevel", Name("1.4"));
    settings.Put("AsName", asName);
    settings.Put("Array", Numbers({1.5}));
    EXPECT_EQ(WriteText(settings),
              "<<\r\n"
              "  /CompatibilityLevel 1.4\r\n"
              "  /SyntheticBoldness 1.00\r\n"
              "  /Nested <<\r\n"
              "    /CompatibilityLevel 2.0\r\n"
              "    /SyntheticBoldness 0.12\r\n"
              "    /compatibilitylevel 2\r\n"
              "  >>\r\n"
              "  /AsName <<\r\n"
              "    /CompatibilityLevel /1.4\r\n"
              "  >>\r\n"
              "  /Array [\r\n"
              "    1.50000\r\n"
              "  ]\r\n"
              ">> settarvekparams\r\n<<\r\n>> setpagedevice\r\n");
}

// Keys and values that would not read back as they are held, wherever they
// stand, make the write fail with an error that names them; the dictionary
// stays as it was.
TEST_F(Writer, WhatCannotBeWrittenFailsNamingItsKey) {
    const char16_t unicode[] = {0xFEFF, u'A', 0};
    // The largest single is itself writable. The nextafter entry below is the very next double
    // above it and must already fail, which pins the limit exactly.
    const float single = std::numeric_limits<float>::max();
    // Each value comes with a part of the reason its error must give. In a(b)c the first closing
    // parenthesis would end the string at a(b, and one behind three backslashes is expected to end
    // it as well. For a name with several bytes above ASCII, the byte reported is the first
    // refused one: of E2 82 AC that is 0x82.
    const std::vector<std::pair<CPOSObject, std::string>> culprits = {
        {CPOSUnicodeString::New(unicode), "a Unicode string has no joboptions form"},
        {Bin("Other", "x"), "binary data of this type name has no joboptions form"},
        {Bin("TarvekData", "x"), "binary data of this type name has no joboptions form"},
        {Number(std::numeric_limits<double>::infinity()), "the number is infinite or no number"},
        {Number(std::numeric_limits<double>::quiet_NaN()), "the number is infinite or no number"},
        {Number(std::nextafter(static_cast<double>(single), 1e300)),
         "the number lies beyond the range of single precision"},
        {Number(-1e39), "the number lies beyond the range of single precision"},
        {Name("A B"), "a name holds a byte that ends a name (byte 0x20)"},
        {Name(""), "a name of no bytes"},
        {Name("/x"), "a name holds a byte that ends a name (byte 0x2F)"},
        {Name("\xE2\x82\xAC"), "reads as a token of its own (byte 0x82)"},
        {Name("a\x04"), "reads as a token of its own (byte 0x04)"},
        {Name(std::string(256, 'n').c_str()), "a name of more than 255 bytes"},
        {Literal("a(b)c"), "ends it early"},
        {Literal("x\\\\\\)y"), "ends it early"},
        {Literal("a(b"), "never ends"},
        {Literal("a\\"), "ends in a backslash"},
        {Literal(std::string("a\0b", 3)), "a zero byte, which ends the text when read (byte 0x00)"},
        {Bin("JoboptionsUnicodeString", "4G"), "no hexadecimal digit (byte 0x47)"},
        {Bin("JoboptionsUnicodeString", "<4142"), "no hexadecimal digit (byte 0x3C)"},
    };
    // Paths join dictionary keys with a point and give array positions in brackets, counted from
    // 0.
    const std::vector<std::pair<std::string, std::string>> places = {
        {"top", "Culprit"},
        {"nested dictionary", "Nested.Culprit"},
        {"array", "Nested.Array[2]"},
        {"dictionary in an array", "Nested.Array[2].Culprit"},
    };
    for (const auto& [culprit, reason] : culprits) {
        for (const auto& [place, path] : places) {
            CPOSDict settings = CPOSDict::New();
            // Writable entries stand in front of the culprit, so the path must name the entry that
            // failed and not merely the first one met.
            settings.Put("Before", Number(1));
            CPOSDict nested = CPOSDict::New();
            nested.Put("Before", Number(2));
            if (place == "top") {
                settings.Put("Culprit", culprit);
            } else if (place == "nested dictionary") {
                nested.Put("Culprit", culprit);
            } else {
                // Two numbers come first, which puts the culprit at position 2, as the expected
                // paths say.
                CPOSArray array = Numbers({1, 2});
                if (place == "array") {
                    array.Append(culprit);
                } else {
                    CPOSDict member = CPOSDict::New();
                    member.Put("Culprit", culprit);
                    array.Append(member);
                }
                nested.Put("Array", array);
            }
            settings.Put("Nested", nested);
            // A write puts this entry back at the end. Standing last from the start, it leaves the
            // description unchanged even if it was taken out before the failure.
            settings.Put("TarvekData", Bin("TarvekData", "tail"));
            const std::string before = Describe(settings);
            const std::string error = WriteError(settings);
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the error begins with the prefix.
            EXPECT_EQ(error.rfind("8: " + path + " cannot be written: ", 0), 0u)
                << error << " for " << Describe(culprit) << " in " << place;
            EXPECT_NE(error.find(reason), std::string::npos) << error;
            EXPECT_EQ(Describe(settings), before) << Describe(culprit) << " in " << place;
        }
    }
}

TEST_F(Writer, KeysThatCannotBeWrittenAreNamed) {
    // The key as the path names it: blanks and '%' escaped, as the host's
    // validator writes its paths, so that a finding splits at its first blank.
    struct KeyCase {
        std::string key;
        std::string inPath;
        std::string reason;
    };
    // The percent sign is escaped too, or A% could not be told from the start of an escape; it
    // becomes A%25. An empty key shows as %00, so the path never ends in a bare point. Bytes above
    // ASCII and parentheses stay as they are.
    const std::vector<KeyCase> keys = {
        {"My Key", "My%20Key", "byte 0x20"},
        {"", "%00", "a name of no bytes"},
        {"(x", "(x", "byte 0x28"},
        {"A%", "A%25", "byte 0x25"},
        {"\t\r\n", "%09%0D%0A", "byte 0x09"},
        {"\x9F", "\x9F", "byte 0x9F"},
        {std::string(256, 'K'), std::string(256, 'K'), "more than 255 bytes"},
    };
    for (const auto& [key, inPath, reason] : keys) {
        CPOSDict nested = CPOSDict::New();
        nested.Put(key.c_str(), Number(1));
        CPOSDict settings = CPOSDict::New();
        settings.Put("Nested", nested);
        const std::string error = WriteError(settings);
        EXPECT_EQ(error.rfind("8: Nested." + inPath + " cannot be written: ", 0), 0u) << error;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

TEST_F(Writer, NestingBeyondTheLimitIsNamed) {
    // The settings at level 0, then 256 arrays.
    CPOSArray inner = CPOSArray::New();
    // Starts from one empty array and wraps it 255 times, which gives 256 arrays with the
    // innermost at level 256, the deepest that may be written.
    for (int level = 1; level < 256; ++level) {
        CPOSArray outer = CPOSArray::New();
        outer.Append(inner);
        inner = outer;
    }
    CPOSDict settings = CPOSDict::New();
    settings.Put("Deep", inner);
    EXPECT_NE(WriteText(settings), "");
    CPOSArray deeper = CPOSArray::New();
    deeper.Append(inner);
    // Replaces the value under the same key with one more level.
    settings.Put("Deep", deeper);
    std::string path = "Deep";
    // The key names the outermost array and each [0] goes one deeper, so 256 of them lead to the
    // 257th array, the first beyond the limit.
    for (int level = 0; level < 256; ++level) path += "[0]";
    EXPECT_EQ(WriteError(settings), "8: " + path +
                                        " cannot be written: dictionaries and arrays nest "
                                        "deeper than 256 levels");
}

TEST_F(Writer, EmptyValueIsUnknown) {
    CKOVStreamClient stream = CKOVStreamClient::NewPositionableMemoryStream();
    try {
        // Calls GetValue itself with an object that holds no value. The error is number 7 with a
        // fixed text, not the number 8 with a path that a refused entry gives.
        PDFSettingsImpl::GetValue(CPOSObject(), stream, 0);
        ADD_FAILURE() << "no error";
    } catch (const CPDFSettingsError& error) {
        EXPECT_STREQ(error.what(), "GetValue for POSObject is unknow type");
        EXPECT_EQ(ErrorNumber(error), 7);
    }
}

TEST_F(Writer, TrailerEntryIsWrittenBackAndPutBack) {
    using namespace std::string_literals;
    // The zero byte in the middle and the last byte after the line break show that the trailer is
    // neither cut short nor given an ending of its own.
    const std::string trailer = "<< /PageSize [1 2] >>\0 setpagedevice\r\n\x01"s;
    CPOSDict settings = CPOSDict::New();
    // Put in first on purpose: the move to the end after writing then shows in the description.
    settings.Put("TarvekData", Bin("TarvekData", trailer));
    settings.Put("A", Number(1));
    EXPECT_EQ(WriteText(settings), "<<\r\n  /A 1\r\n>> settarvekparams\r\n" + trailer);
    // Taken out while the rest was written, it is back, now last.
    EXPECT_EQ(Describe(settings),
              "{A:1,TarvekData:bin:TarvekData(<< /PageSize [1 2] "
              ">>\\x00 setpagedevice\\x0D\\x0A\\x01)}");
}

// An empty trailer would read back as none, and the text written from that
// would differ: it stands for none at once.
TEST_F(Writer, EmptyTrailerIsWrittenAsNone) {
    CPOSDict empty = CPOSDict::New();
    empty.Put("TarvekData", Bin("TarvekData", ""));
    const std::string text = WriteText(empty);
    EXPECT_EQ(text, kEmptyText);
    // This reading does find a trailer, the page-device dictionary just written, and writing it
    // back must give the same text.
    CPOSDict again = ReadText(text);
    EXPECT_EQ(WriteText(again), text);
}

// Only the trailer that reading made goes out behind the settings: anything
// else under the key would be written there as PostScript code, or read
// back as something else.
TEST_F(Writer, TrailerEntryOtherThanTheReadersIsRefused) {
    // The entry must be binary data of type TarvekData and must not begin with something the
    // reader skips after the operator. "% c" with its line break and "tail" would read back as
    // "tail" alone, and " tail" would lose its blank.
    const std::vector<std::pair<CPOSObject, std::string>> entries = {
        {Name("tail"), "only the text that followed the settings"},
        {Literal("(evil) run"), "only the text that followed the settings"},
        {Bin("JoboptionsUnicodeString", "41"), "only the text that followed the settings"},
        {Bin("AnyTypeName", "tail"), "only the text that followed the settings"},
        {Bin("TarvekData", " tail"),
         "begins with a blank or a comment, which reading drops (byte 0x20)"},
        {Bin("TarvekData", "% c\r\ntail"),
         "begins with a blank or a comment, which reading drops (byte 0x25)"},
    };
    for (const auto& [entry, reason] : entries) {
        CPOSDict settings = CPOSDict::New();
        settings.Put("A", Number(1));
        settings.Put("TarvekData", entry);
        const std::string before = Describe(settings);
        const std::string error = WriteError(settings);
        EXPECT_EQ(error.rfind("8: TarvekData cannot be written: ", 0), 0u) << error;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        EXPECT_EQ(Describe(settings), before);
    }
}

TEST_F(Writer, ParserFromDictionaryHoldsTheTextAtItsStart) {
    CPOSDict settings = CPOSDict::New();
    settings.Put("A", Name("B"));
    // Declared outside the block so that the stream is used after the parser is gone.
    CKOVStreamClient stream;
    {
        PDFSettingsImpl::PDFSettingsParser parser(settings);
        EXPECT_EQ(parser.Dict().Handle(), settings.Handle());
        stream = parser.Stream();
    }
    // Must be checked before the bytes are fetched, since BytesOf leaves the stream at its end.
    EXPECT_EQ(stream.Mark(), 0);
    EXPECT_EQ(BytesOf(stream), std::string("<<\r\n  /A /B\r\n") + (kEmptyText + 4));
}

}  // namespace
}  // namespace joboptions_test
