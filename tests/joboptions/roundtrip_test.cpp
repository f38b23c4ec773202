// Settings files read, written and read again: the canonical text settles
// after one round, the trailer survives byte for byte, and the values come
// back equal.
#include <string>

#include "joboptions_support.h"

namespace joboptions_test {
namespace {

struct SettingsFile {
    const char* name;
    std::string path;
};

void PrintTo(const SettingsFile& f, std::ostream* os) {
    *os << f.name;
}

const std::string kSamples = std::string(PDFSETTINGS_TEST_DATA) + "/../../samples/";
const std::string kData = std::string(PDFSETTINGS_TEST_DATA) + "/joboptions/";

class RoundTrip : public HostTest, public ::testing::WithParamInterface<SettingsFile> {};

TEST_P(RoundTrip, SettlesAfterOneRound) {
    const std::string original = FileBytes(GetParam().path);
    ASSERT_FALSE(original.empty());
    CPOSDict first = ReadText(original);
    const std::string written = WriteText(first);
    ASSERT_FALSE(written.empty());

    // Exactly one CR LF between the operator and the trailer, which follows
    // byte for byte.
    std::string trailer = "<<\r\n>> setpagedevice\r\n";
    if (first.Known("TarvekData")) {
        const CPOSBinData data(first.Get("TarvekData", false), false);
        trailer.assign(reinterpret_cast<const char*>(data.GetBinData()), data.GetSize());
        ASSERT_NE(original.find(trailer), std::string::npos);
    }
    const std::string tail = "\r\n>> settarvekparams\r\n" + trailer;
    ASSERT_GE(written.size(), tail.size());
    EXPECT_EQ(written.substr(written.size() - tail.size()), tail);

    CPOSDict second = ReadText(written);
    if (!first.Known("TarvekData")) {
        // The page-device dictionary that stood in for the trailer is one now.
        const CPOSBinData added(second.Get("TarvekData", false), false);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(added.GetBinData()), added.GetSize()),
                  trailer);
        second.Remove("TarvekData");
    }
    EXPECT_TRUE(second.IsEqual(first)) << Describe(first) << "\n" << Describe(second);
    EXPECT_EQ(WriteText(second), written);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RoundTrip,
    ::testing::Values(SettingsFile{"Standard", kSamples + "Standard.joboptions"},
                      SettingsFile{"PressQuality", kSamples + "PressQuality.joboptions"},
                      SettingsFile{"SmallestFileSize", kSamples + "SmallestFileSize.joboptions"},
                      SettingsFile{"IrregularLayout", kData + "irregular_layout.joboptions"},
                      SettingsFile{"TrailerWithZeroBytes",
                                   kData + "trailer_with_zero_bytes.joboptions"}),
    [](const ::testing::TestParamInfo<SettingsFile>& param) {
        return std::string(param.param.name);
    });

class CanonicalText : public HostTest, public ::testing::WithParamInterface<const char*> {};

// Reading and writing again changes nothing once a text is canonical; a
// text whose settings cannot be written fails at once, naming the key.
TEST_P(CanonicalText, OfTheCanonicalTextIsItself) {
    CPOSDict first = ReadText(GetParam());
    std::string written;
    try {
        written = WriteText(first);
    } catch (const KOV_T_NMT::CKOVError& error) {
        EXPECT_EQ(ErrorNumber(error), 8) << error.what();
        EXPECT_EQ(std::string(error.what()).rfind("TarvekData cannot be written: ", 0), 0u)
            << error.what();
        return;
    }
    CPOSDict second = ReadText(written);
    EXPECT_EQ(WriteText(second), written);
    if (!first.Known("TarvekData")) second.Remove("TarvekData");
    EXPECT_TRUE(second.IsEqual(first)) << Describe(first) << "\n" << Describe(second);
}

INSTANTIATE_TEST_SUITE_P(Texts, CanonicalText,
                         ::testing::Values("<</TarvekData()>>settarvekparams",
                                           "<</TarvekData(x)/A 1>>settarvekparams",
                                           "<</A()/B<>/C[]/D<<>>>>settarvekparams",
                                           "<</A 1>>settarvekparams",
                                           "<</A 1>>settarvekparams %c\r\n",
                                           "<</A 1>>settarvekparams\r\n<<>>setpagedevice",
                                           "<</TarvekData()>>settarvekparams<<>>setpagedevice"));

class SettingsFiles : public HostTest {};

// The hand-written layout reads as its author meant it; written back it is
// in the canonical layout.
TEST_F(SettingsFiles, IrregularLayoutReadsAndBecomesCanonical) {
    CPOSDict settings = ReadText(FileBytes(kData + "irregular_layout.joboptions"));
    EXPECT_EQ(Describe(settings),
              "{Resolution:720,Name:/Value,Quoted:(a \\x5C(nested\\x5C) string with "
              "\\x5C\\x5C backslash),Empty:(),Hex:<48 65 6C\\x0D\\x0A6C 6F>,"
              "List:[1,2.5,-3,/n,(s),<00>,[[]],{}],Sub:{Inner:{Deep:true}},Octal:15,HexNum:255,"
              "Big:2147483647,Neg:-0.25,"
              "TarvekData:bin:TarvekData(<< /PageSize [612 792] >> setpagedevice\\x0D\\x0A)}");
    const std::string written = WriteText(settings);
    EXPECT_NE(
        written.find("  /List [\r\n    1\r\n    2.50000\r\n    -3\r\n    /n\r\n    (s)\r\n"
                     "    <00>\r\n    [\r\n      [\r\n      ]\r\n    ]\r\n    <<\r\n    >>\r\n"
                     "  ]\r\n"),
        std::string::npos)
        << written;
    EXPECT_NE(written.find("  /Big 2147483647.00000\r\n  /Neg -0.25000\r\n"), std::string::npos);
}

// A sample with LF line ends and no trailer gets CR LF and the empty
// page-device dictionary.
TEST_F(SettingsFiles, SampleWithoutTrailerGetsTheEmptyPageDevice) {
    CPOSDict settings = ReadText(FileBytes(kSamples + "SmallestFileSize.joboptions"));
    EXPECT_FALSE(settings.Known("TarvekData"));
    const std::string written = WriteText(settings);
    size_t lines = 0;
    for (size_t at = written.find('\n'); at != std::string::npos; at = written.find('\n', at + 1)) {
        ASSERT_GT(at, 0u);
        EXPECT_EQ(written[at - 1], '\r') << "line " << lines;
        ++lines;
    }
    EXPECT_EQ(lines, 30u);
    const std::string start = "<<\r\n  /AutoRotatePages /All\r\n  /CompatibilityLevel 1.4\r\n";
    EXPECT_EQ(written.substr(0, start.size()), start);
}

}  // namespace
}  // namespace joboptions_test
