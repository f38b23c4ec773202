// What the writer writes, a PostScript interpreter reads as the same
// settings as this component does. Each row is settings the component
// holds, read from a text or made by a host: either the writer writes them
// and Ghostscript, running the text after a prelude that dumps what the
// closing operator is handed, reads the same dictionary and the same
// trailer as the component reading the text back; or the write fails with
// the error that names the key, and validation's findings name it too.
// Skipped where Ghostscript is missing.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ghostscript.h"
#include "joboptions/joboptions_support.h"
#include "settings/writability_check.h"
#include "settings_dump.h"

namespace postscript_test {
namespace {

using joboptions_test::ReadText;
using joboptions_test::WriteText;
using namespace std::string_literals;

// Finding the interpreter starts a process, so the answer, even a negative one, is kept for the
// whole run.
const std::optional<std::string>& Ghostscript() {
    static const std::optional<std::string> found = FindGhostscript();
    return found;
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, and that
// has to be the test body.
#define SKIP_WITHOUT_GHOSTSCRIPT()                                         \
    if (!Ghostscript())                                                    \
    GTEST_SKIP() << "no Ghostscript (gs, or $PDFSETTINGS_GHOSTSCRIPT) to " \
                    "read the written texts"

// The written text, or the error writing raised as "NUMBER: MESSAGE".
struct Written {
    std::string text;
    // Empty when the write succeeded; CheckSettings tells the two outcomes apart by this.
    std::string error;
};

// Only the component's own error counts as a refusal. Any other exception passes through and fails
// the test.
Written Write(CPOSDict& settings) {
    Written written;
    try {
        written.text = WriteText(settings);
    } catch (const KOV_T_NMT::CKOVError& error) {
        written.error = std::to_string(joboptions_test::ErrorNumber(error)) + ": " + error.what();
    }
    return written;
}

// The keys validation reports as unwritable.
std::vector<std::string> UnwritableKeys(const CPOSDict& settings) {
    // The keys keep the order of the findings, since CheckSettings compares the first one with the
    // key in the writer's error.
    CPOSArray findings = CPOSArray::New();
    PDFSettingsImpl::AppendWritabilityFindings(settings, findings);
    std::vector<std::string> keys;
    for (uint32_t i = 0; i < findings.Count(); ++i) {
        const CPOSDict finding(findings.GetAt(i), false);
        keys.emplace_back(CPOSString(finding.Get("Key", false), false).Get());
    }
    return keys;
}

// The interpreter's reading of a written text against the component's.
void ExpectSameReading(const std::string& text, const InterpreterReading& theirs,
                       const std::string& label) {
    // The text is read back rather than compared with the settings it was written from, so both
    // sides start from the same bytes.
    const CPOSDict ours = ReadText(text);
    EXPECT_TRUE(theirs.ranOperator) << label << ": the interpreter never ran the operator\n"
                                    << text;
    // An error counts here only when the operator never ran. If the dump was made before the
    // error, the comparisons below still decide.
    EXPECT_FALSE(theirs.failed && !theirs.ranOperator) << label << "\n" << text;
    // Both sides are in canonical form, with sorted entries and numbers in single precision, so
    // neither the order of the keys nor the way a number is spelled makes a difference.
    EXPECT_EQ(CanonicalOfInterpreterDump(theirs.dump), CanonicalOfSettings(ours)) << label << "\n"
                                                                                  << text;
    EXPECT_EQ(TrailerOfInterpreterRest(theirs.rest), TrailerOf(ours)) << label;
}

// Writes the settings, then either compares both readings of the text or
// checks that the failure names the key and validation reports it.
// Answers the written text ("" when the write failed).
std::string CheckSettings(CPOSDict& settings, const std::string& label,
                          const std::string& refusedKey = "") {
    // Validation is asked before the write, so its findings describe the settings as they were
    // handed in.
    const std::vector<std::string> reported = UnwritableKeys(settings);
    const Written written = Write(settings);
    if (!written.error.empty()) {
        // rfind from position 0 can match only at the start, so this is a test for a prefix. A
        // refusal reads "8: A cannot be written: " and then the reason.
        EXPECT_EQ(written.error.rfind("8: ", 0), 0u) << label << ": " << written.error;
        // The error and the first finding name the same key.
        EXPECT_FALSE(reported.empty()) << label << ": no finding for " << written.error;
        // The expectation above does not end the function, and front() of an empty vector is
        // undefined.
        if (!reported.empty()) {
            EXPECT_EQ(written.error.rfind("8: " + reported.front() + " cannot be written: ", 0), 0u)
                << label << ": " << written.error;
        }
        // Without a named key any refusal will do, as long as validation agrees. The fuzz seeds
        // and the generated texts are checked this way.
        if (!refusedKey.empty()) {
            EXPECT_EQ(written.error.rfind("8: " + refusedKey + " cannot be written: ", 0), 0u)
                << label << ": " << written.error;
        }
        return "";
    }
    EXPECT_TRUE(refusedKey.empty()) << label << ": written, not refused at " << refusedKey << "\n"
                                    << written.text;
    // gtest evaluates the streamed message only on failure, so front() is not reached while the
    // list is empty.
    EXPECT_TRUE(reported.empty()) << label << ": written, yet reported at " << reported.front();
    return written.text;
}

struct Row {
    const char* label;
    // A function, because the rows are built when the tests are registered; each dictionary is
    // then made inside its own running test.
    std::function<CPOSDict()> settings;
    // A key in the form the writer's message gives it, with the path to a nested one.
    std::string refusedKey;  // "" when the settings are written
};

void PrintTo(const Row& row, std::ostream* os) {
    *os << row.label;
}

// The trailer follows the operator with nothing in between, so each row decides what separates
// them: a delimiter such as "<<", a zero byte or a blank.
CPOSDict FromText(const std::string& entries, const std::string& trailer = "") {
    return ReadText("<< " + entries + " >> settarvekparams" + trailer);
}

// Makes settings as a host would, past the reader, so a row can hold what no text yields, such as
// a key with a blank in it.
CPOSDict With(const char* key, const CPOSObject& value) {
    CPOSDict settings = CPOSDict::New();
    settings.Put(key, value);
    return settings;
}

// The bytes are the raw inside of the string, with its escapes or hexadecimal digits not yet
// decoded. The size is passed along, so a zero byte does not end them.
CPOSObject Bin(const char* type, const std::string& bytes) {
    return CPOSBinData::New(type, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

std::vector<Row> Rows() {
    // About 3.4028235e38. It must be written, while the 1.0e39 of the row
    // RealBeyondSinglePrecisionRead has no single-precision value and must be refused.
    const double single = std::numeric_limits<float>::max();
    // The last member of a row is the key to be refused, or "" when the text must be written and
    // read the same. A refused key is spelled as in the message: the empty key under D is D.%00
    // and "My Key" is My%20Key, while the byte 9F stands as it is.
    return {
        // Strings: parentheses and backslashes by PostScript's rules.
        {"UnbalancedParenthesisRead", [] { return FromText("/A (a(b)c) /B 2"); }, "A"},
        {"BackslashesBeforeCloseRead", [] { return FromText("/A (x\\\\\\)y)"); }, "A"},
        {"OpenParenthesisRead", [] { return FromText("/A (a\\)(b) /B 1"); }, "A"},
        {"BalancedParenthesesMade", [] { return With("A", Bin("JoboptionsString", "a(b)c")); },
         "A"},
        {"EscapedParenthesesRead", [] { return FromText("/A (a\\(b\\)c \\\\ d)"); }, ""},
        {"EscapesAndLineEndsRead",
         [] { return FromText("/A (\\101\\n\\q\\\r\nx\ry\r\nz\\0\\1234 \\\\)"); }, ""},
        {"ControlAndHighBytesInStringRead",
         [] { return FromText("/A (\x01\x04\x7F\x80\x9F\xFF)"); }, ""},
        {"ZeroByteInStringMade", [] { return With("A", Bin("JoboptionsString", "a\0b"s)); }, "A"},
        // Hexadecimal strings.
        {"HexWithBlanksAndOddDigitRead", [] { return FromText("/A <48 65\r\n6c\t6> /B <>"); }, ""},
        {"HexWithNoDigitRead", [] { return FromText("/A <4G>"); }, "A"},
        {"HexOpeningASCII85Made", [] { return With("A", Bin("JoboptionsUnicodeString", "~z~")); },
         "A"},
        // Numbers.
        {"RealBeyondSinglePrecisionRead", [] { return FromText("/A 1.0e39"); }, "A"},
        {"RealBeyondDoubleRead", [] { return FromText("/A -1.0e999"); }, "A"},
        {"LargestSingleMade", [single] { return With("A", CPOSNumber::New(single)); }, ""},
        {"NumbersRead",
         [] {
             // These are compared after rounding to single precision: 16777217 is 2^24 + 1 and
             // becomes 16777216, and 3.0000001 becomes 3. 1e-39 lies below the smallest normal
             // single-precision value and is held with fewer bits.
             return FromText(
                 "/A 0.76 /B 1.5e3 /C -0.5 /D 16777217 /E 2147483647 /F -2147483648 /G 1e-39 "
                 "/H 010 /I 0x1F /J 12abc /K 3.0000001 /L 1.0e30 /CompatibilityLevel 1.45 "
                 "/SyntheticBoldness 3.0e38");
         },
         ""},
        // Names and keys.
        {"NameWithHighControlByteRead", [] { return FromText("/A /x\x80y"); }, "A"},
        {"NameWithEuroSignRead", [] { return FromText("/A /\xE2\x82\xAC"); }, "A"},
        {"KeyWithHighControlByteRead", [] { return FromText("/K\x9F 1"); }, "K\x9F"},
        {"NameWithControlByte04Read", [] { return FromText("/A /x\x04y"); }, "A"},
        {"NamesWithBytesBothReadersTakeRead",
         [] { return FromText("/\xC3\xA9t\xE9 /\x01\x1B\x7F /A#20 /x\\y /B /.5 /C /1"); }, ""},
        {"EmptyNameRead", [] { return FromText("/A / /B 1"); }, "A"},
        {"NameOfACommentRead", [] { return FromText("/A /%x\r\n/B 1"); }, "A"},
        {"ImmediateNameRead", [] { return FromText("/A //x"); }, "A"},
        {"EmptyNameMade", [] { return With("A", CPOSString::New("")); }, "A"},
        {"EmptyKeyMade",
         [] {
             CPOSDict nested = With("", CPOSNumber::New(1));
             return With("D", nested);
         },
         "D.%00"},
        {"KeyWithBlankMade", [] { return With("My Key", CPOSNumber::New(1)); }, "My%20Key"},
        // The trailer.
        {"TrailerRightAfterDelimiterRead",
         [] { return FromText("/A 1", "<</PageSize[1 2]>>setpagedevice"); }, ""},
        {"TrailerAfterZeroByteRead", [] { return FromText("/A 1", "\0(x) pop"s); }, ""},
        {"TrailerMade",
         [] { return With("TarvekData", Bin("TarvekData", "currentpagedevice pop")); }, ""},
        {"EmptyTrailerMade", [] { return With("TarvekData", Bin("TarvekData", "")); }, ""},
        {"TextUnderTheTrailersKeyRead", [] { return FromText("/TarvekData ((x) print)"); },
         "TarvekData"},
        {"TextUnderTheTrailersKeyThenTrailerRead",
         [] { return FromText("/TarvekData (x) /A 1", " <<>> setpagedevice"); }, ""},
        {"TrailerWithLeadingBlankMade",
         [] { return With("TarvekData", Bin("TarvekData", "\r\n<<>> setpagedevice")); },
         "TarvekData"},
        // Structure.
        {"EveryKindNestedRead",
         [] {
             // The empty array and the empty dictionary stand among other members, so a reader
             // that drops one changes the length of the array and the comparison fails.
             return FromText(
                 "/D << /E [1 /n (s) <41> true false [] << >>] /F << /G << /H 1 >> >> >> /T true");
         },
         ""},
        {"JunkBetweenEntriesRead", [] { return FromText("/A 1 junk /B trueX /C 2"); }, ""},
    };
}

// WithParamInterface adds only the parameter. TestWithParam would bring a second ::testing::Test
// base beside the one of HostTest.
class PostScriptTable : public joboptions_test::HostTest,
                        public ::testing::WithParamInterface<Row> {};

TEST_P(PostScriptTable, ReadsTheSameInBothOrIsRefusedAtItsKey) {
    SKIP_WITHOUT_GHOSTSCRIPT();
    const Row& row = GetParam();
    CPOSDict settings = row.settings();
    const std::string text = CheckSettings(settings, row.label, row.refusedKey);
    // Empty when the write was refused. CheckSettings has then made all its checks, and there is
    // nothing for the interpreter to read.
    if (text.empty()) return;
    const std::vector<InterpreterReading> readings = ReadWithGhostscript(*Ghostscript(), {text});
    // This has to end the test, because an interpreter that failed as a whole gives an empty
    // vector and readings[0] would lie outside it.
    ASSERT_EQ(readings.size(), 1u);
    ExpectSameReading(text, readings[0], row.label);
}

// The labels become the last part of the test names, so they must be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Kinds, PostScriptTable, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& param) {
                             return std::string(param.param.label);
                         });

class PostScriptReading : public joboptions_test::HostTest {};

// A text whose operator runs on into another word is refused: the
// interpreter never runs such an operator either.
TEST_F(PostScriptReading, AnOperatorRunningOnIsNoOperatorToEither) {
    SKIP_WITHOUT_GHOSTSCRIPT();
    // A letter and a period are both regular characters in PostScript, so each text ends in a
    // longer name that nothing defines, and running it is an error.
    const std::vector<std::string> texts = {"<< /A 1 >> settarvekparamsX (x) print",
                                            "<< /A 1 >> settarvekparams.5"};
    const std::vector<InterpreterReading> readings = ReadWithGhostscript(*Ghostscript(), texts);
    ASSERT_EQ(readings.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        // The component has to raise its error 6 here, rather than take the operator's name as a
        // prefix and the rest as a trailer.
        EXPECT_EQ(joboptions_test::ComponentErrorOf([&] { ReadText(texts[i]); }), 6) << texts[i];
        EXPECT_FALSE(readings[i].ranOperator) << texts[i];
    }
}

// The sample settings files: every one is written, and both readers agree.
TEST_F(PostScriptReading, TheSamplesReadTheSame) {
    SKIP_WITHOUT_GHOSTSCRIPT();
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"/../../samples", "/joboptions"}) {
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(PDFSETTINGS_TEST_DATA) + folder)) {
            if (entry.path().extension() == ".joboptions") files.push_back(entry.path());
        }
    }
    // With no files found, the loops below would pass without comparing anything.
    ASSERT_GE(files.size(), 9u);
    std::vector<std::string> texts;
    for (const auto& file : files) {
        CPOSDict settings = ReadText(joboptions_test::FileBytes(file.string()));
        texts.push_back(CheckSettings(settings, file.filename().string()));
        // Ends the test at once, because texts[i] has to stay the text of files[i] for the labels
        // below.
        ASSERT_FALSE(texts.back().empty()) << file;
    }
    const std::vector<InterpreterReading> readings = ReadWithGhostscript(*Ghostscript(), texts);
    ASSERT_EQ(readings.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        ExpectSameReading(texts[i], readings[i], files[i].filename().string());
    }
}

// The seeds of the reader's fuzzer, hostile texts among them: those that
// read are written and read the same, or refused at their key.
TEST_F(PostScriptReading, TheFuzzSeedsReadTheSameOrAreRefused) {
    SKIP_WITHOUT_GHOSTSCRIPT();
    const std::filesystem::path corpus = std::filesystem::path(PDFSETTINGS_TEST_DATA) / ".." /
                                         ".." / "fuzz" / "corpus" / "joboptions";
    // directory_iterator throws for a folder that is not there, so a missing corpus has to be
    // caught first.
    if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    std::vector<std::string> texts;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        CPOSDict settings;
        try {
            settings = ReadText(joboptions_test::FileBytes(entry.path().string()));
        } catch (const KOV_T_NMT::CKOVError&) {
            // A seed the component cannot read gives no settings, so there is nothing to write or
            // to compare.
            continue;
        }
        const std::string written = CheckSettings(settings, entry.path().filename().string());
        if (written.empty()) continue;
        // Text and name are added together and only for written seeds, so the same index finds
        // both after others were left out.
        texts.push_back(written);
        names.push_back(entry.path().filename().string());
    }
    const std::vector<InterpreterReading> readings = ReadWithGhostscript(*Ghostscript(), texts);
    ASSERT_EQ(readings.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) ExpectSameReading(texts[i], readings[i], names[i]);
}

// Settings texts made at random from what both readers share and what they
// do not: each is written and read the same, or refused at its key.
class GeneratedText {
public:
    // All choices draw from this one generator in turn, so adding or removing a single Pick
    // changes every text made after it.
    explicit GeneratedText(uint32_t seed) : random_(seed) {}

    std::string Make() {
        std::string text = "<<";
        const int entries = Pick(1, 8);
        for (int i = 0; i < entries; ++i) text += " /" + Name() + " " + Value(0);
        text += " >> settarvekparams";
        // One text in three gets a trailer.
        if (Pick(0, 2) == 0) text += "\r\n<< /PageSize [612 792] >> setpagedevice\r\n";
        return text;
    }

private:
    // Both ends are included, so an index into n pieces is picked from 0 to n - 1.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    // True once in oneIn calls on average.
    bool Odd(int oneIn) { return Pick(1, oneIn) == 1; }

    // The plain characters include digits, periods, # and -, so a name may also look like a
    // number, such as /1 or /.5.
    std::string Name() {
        static const std::string kPlain =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.#_-";
        std::string name;
        const int length = Pick(1, 12);
        for (int i = 0; i < length; ++i) {
            name += kPlain[static_cast<size_t>(Pick(0, static_cast<int>(kPlain.size()) - 1))];
        }
        if (Odd(15)) {
            // A byte that only some readers take as part of a name.
            static const char kOdd[] = {'\x04', '\x80', '\x9F', '\xE9', '\x01', '\\'};
            // Replaces a byte rather than adding one, so the name keeps its length. kOdd is a list
            // of characters without a closing zero, so sizeof less one is its last index.
            name[static_cast<size_t>(Pick(0, length - 1))] = kOdd[Pick(0, sizeof kOdd - 1)];
        }
        return name;
    }

    std::string Number() {
        switch (Pick(0, 5)) {
            case 0:
                return std::to_string(Pick(-100000, 100000));
            case 1:
                return std::to_string(Pick(-1000, 1000)) + "." + std::to_string(Pick(0, 999));
            case 2:
                // The exponents reach beyond single precision at the top, where values end near
                // 3.4e38, and down to its smallest value, near 1.4e-45. Some of these numbers
                // therefore have to be refused.
                return std::to_string(Pick(1, 9)) + "." + std::to_string(Pick(0, 99)) + "e" +
                       std::to_string(Pick(-45, 45));
            case 3:
                // The digits are those of a decimal number, all of which are hexadecimal digits
                // too: a pick of 65535 gives 0x65535, not 0xFFFF.
                return "0x" + std::to_string(Pick(0, 0xFFFF));
            case 4:
                // The added zero multiplies by ten, so every pick above 214748364 leaves the range
                // of a 32-bit integer: 214748365 becomes 2147483650.
                return std::to_string(Pick(0, 2147483647)) + "0";
            default:
                return "-0." + std::to_string(Pick(0, 99999));
        }
    }

    std::string LiteralString() {
        // The last two pieces only one of the readers takes as they stand.
        static const std::vector<std::string> kPieces = {
            "a", "b c", "\\(", "\\)", "\\\\", "\\n",  "\\101", "\r\n", "\r",
            "%", "/",   "<>",  "\\q", "\x80", "\xFF", "(",     ")"};
        // With 17 pieces the last index is 16 once in five strings, and 14 otherwise, which leaves
        // out the two bare parentheses.
        const int last = static_cast<int>(kPieces.size()) - (Odd(5) ? 1 : 3);
        std::string s = "(";
        const int pieces = Pick(0, 6);
        for (int i = 0; i < pieces; ++i) s += kPieces[static_cast<size_t>(Pick(0, last))];
        return s + ")";
    }

    std::string HexString() {
        // The last two bytes are no hexadecimal digits.
        static const char kBytes[] = "0123456789abcdefABCDEF \r\n\tG~";
        // sizeof counts the closing zero as well: of its 29 bytes, index 27 is the ~ and index 25
        // the tab. Four strings in five therefore hold only digits and blanks.
        const int last = static_cast<int>(sizeof kBytes) - (Odd(5) ? 2 : 4);
        std::string s = "<";
        // Nothing evens out the number of digits, so empty strings and strings with an odd digit
        // come up as well.
        const int length = Pick(0, 10);
        for (int i = 0; i < length; ++i) s += kBytes[Pick(0, last)];
        return s + ">";
    }

    std::string Value(int depth) {
        // Kinds 7 to 9 are the arrays and dictionaries. At depth 3 they are no longer picked,
        // which ends the recursion: at most three containers lie inside each other below the outer
        // dictionary.
        const int kind = Pick(0, depth < 3 ? 9 : 6);
        switch (kind) {
            case 0:
                return "/" + Name();
            case 1:
                return LiteralString();
            case 2:
                return Odd(2) ? "true" : "false";
            case 3:
            case 4:
                return Number();
            case 5:
                return HexString();
            case 6:
                // One in thirty of these is an empty name, which the component reads but does not
                // write.
                return Odd(30) ? "/" : "/" + Name();
            case 7: {
                std::string array = "[";
                const int members = Pick(0, 4);
                for (int i = 0; i < members; ++i) array += " " + Value(depth + 1);
                return array + " ]";
            }
            default: {
                std::string dict = "<<";
                const int entries = Pick(0, 4);
                for (int i = 0; i < entries; ++i) dict += " /" + Name() + " " + Value(depth + 1);
                return dict + " >>";
            }
        }
    }

    std::mt19937 random_;
};

TEST_F(PostScriptReading, GeneratedTextsReadTheSameOrAreRefusedAtTheirKey) {
    SKIP_WITHOUT_GHOSTSCRIPT();
    // The fixed seed repeats the same texts from run to run of one build. Another standard library
    // or compiler may make others, since neither the mapping of uniform_int_distribution nor the
    // order in which the parts of a sum are evaluated is fixed by the language, so the counts
    // below can shift.
    GeneratedText generator(20261225);
    std::vector<std::string> texts;
    size_t refused = 0;
    size_t unread = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string text = generator.Make();
        CPOSDict settings;
        try {
            settings = ReadText(text);
        } catch (const KOV_T_NMT::CKOVError&) {
            // Only counted, for the message below; such a text has no settings to write.
            ++unread;
            continue;
        }
        // The text itself is the label, so a failure shows what to reproduce it with.
        const std::string written = CheckSettings(settings, text);
        if (written.empty()) {
            ++refused;
            continue;
        }
        // The canonical text of the canonical text is itself.
        CPOSDict again = ReadText(written);
        EXPECT_EQ(WriteText(again), written) << text;
        texts.push_back(written);
    }
    // Both outcomes are well represented, so the table tests both.
    EXPECT_GE(texts.size(), 150u) << refused << " refused, " << unread << " unread";
    // Together the two bounds leave room for up to 200 of the 400 texts to be unread.
    EXPECT_GE(refused, 50u);
    // One interpreter runs all the texts, so the cost of starting it is paid once.
    const std::vector<InterpreterReading> readings = ReadWithGhostscript(*Ghostscript(), texts);
    ASSERT_EQ(readings.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        ExpectSameReading(texts[i], readings[i], "generated text " + std::to_string(i));
    }
}

}  // namespace
}  // namespace postscript_test
