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

CPOSString Name(const char* text) {
    return CPOSString::New(text);
}
CPOSNumber Number(double value) {
    return CPOSNumber::New(value);
}
CPOSBinData Bin(const char* type, const std::string& bytes) {
    return CPOSBinData::New(type, bytes.data(), static_cast<uint32_t>(bytes.size()));
}
CPOSBinData Literal(const std::string& bytes) {
    return Bin("JoboptionsString", bytes);
}

CPOSArray Numbers(std::initializer_list<double> values) {
    CPOSArray array = CPOSArray::New();
    for (double v : values) array.Append(Number(v));
    return array;
}

const char kEmptyText[] = "<<\r\n>> settarvekparams\r\n<<\r\n>> setpagedevice\r\n";

class Writer : public HostTest {};

TEST_F(Writer, WritesTheDocumentedExample) {
    CPOSDict settings = CPOSDict::New();
    settings.Put("AutoRotatePages", Name("All"));
    settings.Put("CompatibilityLevel", Number(1.4));
    CPOSDict image = CPOSDict::New();
    image.Put("QFactor", Number(0.76));
    image.Put("HSamples", Numbers({2, 1, 1, 2}));
    settings.Put("ColorImageDict", image);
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
    settings.Put("U", Name("True"));
    settings.Put("L", Literal("a) (b\\"));
    settings.Put("H", Bin("JoboptionsUnicodeString", "FEFF 0041"));
    const std::string text = WriteText(settings);
    EXPECT_EQ(text,
              "<<\r\n"
              "  /T true\r\n"
              "  /F false\r\n"
              "  /U /True\r\n"
              "  /L (a) (b\\)\r\n"
              "  /H <FEFF 0041>\r\n"
              ">> settarvekparams\r\n<<\r\n>> setpagedevice\r\n");
    // An unescaped ')' ends the string early when the text is read again.
    EXPECT_EQ(Describe(ReadText(text).Get("L", false)), "(a)");
}

// Each value written under a plain key, as the line it gives.
struct NumberCase {
    double value;
    std::string written;
};

std::string FixedInCLocale(double value) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.5f", value);
    return buffer;
}

TEST_F(Writer, NumbersFollowTheSinglePrecisionRule) {
    const std::vector<NumberCase> cases = {
        {300, "300"},
        {-1, "-1"},
        {0, "0"},
        {-0.0, "0"},
        {0.76, "0.76000"},
        {1.5, "1.50000"},
        {-0.5, "-0.50000"},
        {0.000001, "0.00000"},
        {3.0000001, "3"},
        {16777217, "16777216"},
        {-2147483648.0, "-2147483648"},
        {2147483647, "2147483647.00000"},
        {1e10, "10000000000.00000"},
        {-3e9, "-3000000000.00000"},
        // Fixed notation beyond the 256-byte buffer is still written in full.
        {1e300, FixedInCLocale(1e300)},
        {-std::numeric_limits<double>::max(), FixedInCLocale(-std::numeric_limits<double>::max())},
    };
    for (const NumberCase& c : cases) {
        CPOSDict settings = CPOSDict::New();
        settings.Put("N", Number(c.value));
        EXPECT_EQ(WriteText(settings), "<<\r\n  /N " + c.written + "\r\n" + (kEmptyText + 4))
            << "value " << c.value;
    }
    EXPECT_GT(FixedInCLocale(1e300).size(), 300u);
}

TEST_F(Writer, SpecialKeysHaveTheirOwnDecimals) {
    CPOSDict settings = CPOSDict::New();
    settings.Put("CompatibilityLevel", Number(1.45));
    settings.Put("SyntheticBoldness", Number(1));
    CPOSDict nested = CPOSDict::New();
    nested.Put("CompatibilityLevel", Number(2));
    nested.Put("SyntheticBoldness", Number(0.125));
    nested.Put("compatibilitylevel", Number(2));
    settings.Put("Nested", nested);
    CPOSDict asName = CPOSDict::New();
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

// Values that no writer takes, wherever they stand, give an empty stream,
// and the dictionary stays as it was.
TEST_F(Writer, ValuesNoWriterTakesGiveAnEmptyStream) {
    const char16_t unicode[] = {0xFEFF, u'A', 0};
    const std::vector<std::pair<const char*, CPOSObject>> culprits = {
        {"unicode string", CPOSUnicodeString::New(unicode)},
        {"binary data of another type", Bin("Other", "x")},
        {"trailer data below the top", Bin("TarvekData", "x")},
        {"infinity", Number(std::numeric_limits<double>::infinity())},
        {"NaN", Number(std::numeric_limits<double>::quiet_NaN())},
    };
    for (const auto& [what, culprit] : culprits) {
        for (const char* place : {"top", "nested dictionary", "array"}) {
            CPOSDict settings = CPOSDict::New();
            settings.Put("Before", Number(1));
            CPOSDict nested = CPOSDict::New();
            nested.Put("Before", Number(2));
            if (std::string(place) == "top") {
                settings.Put("Culprit", culprit);
            } else if (std::string(place) == "nested dictionary") {
                nested.Put("Culprit", culprit);
            } else {
                CPOSArray array = Numbers({1, 2});
                array.Append(culprit);
                nested.Put("Array", array);
            }
            settings.Put("Nested", nested);
            settings.Put("TarvekData", Bin("TarvekData", "tail"));
            const std::string before = Describe(settings);
            EXPECT_EQ(WriteText(settings), "") << what << " in " << place;
            EXPECT_EQ(Describe(settings), before) << what << " in " << place;
        }
    }
}

TEST_F(Writer, EmptyValueIsUnknown) {
    CKOVStreamClient stream = CKOVStreamClient::NewPositionableMemoryStream();
    try {
        PDFSettingsImpl::GetValue(CPOSObject(), stream, 0);
        ADD_FAILURE() << "no error";
    } catch (const CPDFSettingsError& error) {
        EXPECT_STREQ(error.what(), "GetValue for POSObject is unknow type");
        EXPECT_EQ(ErrorNumber(error), 7);
    }
}

TEST_F(Writer, TrailerEntryIsWrittenBackAndPutBack) {
    using namespace std::string_literals;
    const std::string trailer = "<< /PageSize [1 2] >>\0 setpagedevice\r\n\x01"s;
    CPOSDict settings = CPOSDict::New();
    settings.Put("TarvekData", Bin("AnyTypeName", trailer));
    settings.Put("A", Number(1));
    EXPECT_EQ(WriteText(settings), "<<\r\n  /A 1\r\n>> settarvekparams\r\n" + trailer);
    // Taken out while the rest was written, it is back, now last.
    EXPECT_EQ(Describe(settings),
              "{A:1,TarvekData:bin:AnyTypeName(<< /PageSize [1 2] "
              ">>\\x00 setpagedevice\\x0D\\x0A\\x01)}");

    CPOSDict empty = CPOSDict::New();
    empty.Put("TarvekData", Bin("TarvekData", ""));
    EXPECT_EQ(WriteText(empty), "<<\r\n>> settarvekparams\r\n");
}

TEST_F(Writer, TrailerEntryOfAnotherKindIsRefused) {
    CPOSDict settings = CPOSDict::New();
    settings.Put("A", Number(1));
    settings.Put("TarvekData", Name("tail"));
    try {
        WriteText(settings);
        ADD_FAILURE() << "no error";
    } catch (const KOV_T_NMT::POSException& error) {
        EXPECT_STREQ(error.what(), "downcast from CPOSObject to CPOSBinData failed");
    }
    EXPECT_EQ(Describe(settings), "{A:1,TarvekData:/tail}");
}

TEST_F(Writer, ParserFromDictionaryHoldsTheTextAtItsStart) {
    CPOSDict settings = CPOSDict::New();
    settings.Put("A", Name("B"));
    CKOVStreamClient stream;
    {
        PDFSettingsImpl::PDFSettingsParser parser(settings);
        EXPECT_EQ(parser.Dict().Handle(), settings.Handle());
        stream = parser.Stream();
    }
    EXPECT_EQ(stream.Mark(), 0);
    EXPECT_EQ(BytesOf(stream), std::string("<<\r\n  /A /B\r\n") + (kEmptyText + 4));
}

}  // namespace
}  // namespace joboptions_test
