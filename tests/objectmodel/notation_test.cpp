// The text notation: what texts make, what they are refused with, and the
// built-in show/hide table that the catalogue reads.
#include <clocale>
#include <ostream>
#include <string>
#include <vector>

#include "common/comma_locale.h"
#include "pos/notation.h"
#include "pos/value.h"
#include "pos_fixture.h"
#include "stream.h"

namespace {

// The value written back in the notation: kinds show (a string "12" is
// written (12), the number 12 as 12), so one text pins down the whole value.
std::string Written(const Ref& value) {
    const kovhost::pos::Value* v = kovhost::pos::Value::FromHandle(value.get());
    return v != nullptr ? kovhost::pos::WriteNotation(*v) : "(none)";
}

struct ReadCase {
    const char* text;
    const char* written;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << "'" << c.text << "'";
}

class ReadsTest : public ObjectModelTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadsTest, MakesTheValue) {
    // A text that parsed is kept; the second pass reads it from what was kept.
    for (int pass = 0; pass < 2; ++pass) {
        Ref value = Parse(GetParam().text);
        EXPECT_EQ(Written(value), GetParam().written) << GetParam().text << ", pass " << pass;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, ReadsTest,
    ::testing::Values(
        // Brackets are tokens of their own, with or without blanks.
        ReadCase{"< Rect < membertype [ Coord Coord ] >Size < a b > >",
                 "< Rect < membertype [ Coord Coord ] > Size < a b > >"},
        ReadCase{"[2 1 1 2]", "[ 2 1 1 2 ]"}, ReadCase{"<a 1>", "< a 1 >"},
        ReadCase{"[[]<>]", "[ [ ] < > ]"}, ReadCase{"[abc(d e)f]", "[ abc (d e) f ]"},
        // Blanks are spaces, tabs, CR and LF.
        ReadCase{"\t<\r\nkey\n1\t>\r\n", "< key 1 >"},
        // Numbers: decimal only, in any sign; everything else stays a word.
        ReadCase{"[ -1 0.76 1048576 +5 .5 5. -0.125 ]", "[ -1 0.76 1048576 5 0.5 5 -0.125 ]"},
        ReadCase{"[ - . 1.2.3 1e5 0x10 12a inf nan ]", "[ - . 1.2.3 1e5 0x10 12a inf nan ]"},
        // ( ) texts hold blanks and punctuation, balance inner parentheses,
        // and stay strings even when they look like numbers.
        ReadCase{"[ (PDFX1a:2001) (a b) () (a (b) c) (12) (<[ ]>) ]",
                 "[ PDFX1a:2001 (a b) () (a (b) c) (12) (<[ ]>) ]"},
        // Keys: bare words or texts; a repeated key keeps its first place and
        // its last value.
        ReadCase{"< (PDFA DRAFT) < Webbery 0 > x 1 >", "< (PDFA DRAFT) < Webbery 0 > x 1 >"},
        ReadCase{"< a 1 b 2 a 3 >", "< a 3 b 2 >"},
        ReadCase{"< category dict required < Q real > category dict optional < C int > >",
                 "< category dict required < Q real > optional < C int > >"},
        ReadCase{"word", "word"}, ReadCase{"  42  ", "42"}));

struct RefusedCase {
    const char* text;
    const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << "'" << c.text << "'";
}

class RefusesTest : public ObjectModelTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusesTest, AnswersNoneWithWhatAndWhere) {
    const char* error = nullptr;
    KOVContainer value = P().createFromText(GetParam().text, &error);
    EXPECT_EQ(value, nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(std::string(error), GetParam().message) << GetParam().text;
    // The out-parameter is optional.
    EXPECT_EQ(P().createFromText(GetParam().text, nullptr), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, RefusesTest,
    ::testing::Values(
        RefusedCase{"", "no value in the text"}, RefusedCase{" \t\r\n", "no value in the text"},
        RefusedCase{"]", "unexpected ']' at offset 0"},
        RefusedCase{")", "unexpected ')' at offset 0"},
        RefusedCase{"< a 1 ]", "expected a key, found ']' at offset 6"},
        RefusedCase{"[ 1 >", "unexpected '>' at offset 4"},
        RefusedCase{"< a >", "no value for the key 'a' at offset 2"},
        RefusedCase{"< [ 1 ] 2 >", "expected a key, found '[' at offset 2"},
        RefusedCase{"< a 1",
                    "unterminated dictionary: end of text at offset 5, opened at offset 0"},
        RefusedCase{"[ 1 [ 2 ]", "unterminated array: end of text at offset 9, opened at offset 0"},
        RefusedCase{"(abc", "unterminated text: no ')' for the '(' at offset 0"},
        RefusedCase{"< a (b >", "unterminated text: no ')' for the '(' at offset 4"},
        RefusedCase{"1 2", "unexpected '2' after the value at offset 2"},
        RefusedCase{"<a 1> <b 2>", "unexpected '<' after the value at offset 6"}));

TEST_F(ObjectModelTest, RefusesNestingBeyondTheLimitWithoutExhaustingTheStack) {
    std::string deep(100000, '[');
    const char* error = nullptr;
    EXPECT_EQ(P().createFromText(deep.c_str(), &error), nullptr);
    EXPECT_EQ(std::string(error), "nesting deeper than 512 at offset 512");

    std::string limit = std::string(512, '[') + std::string(512, ']');
    Ref value = Parse(limit.c_str());
    EXPECT_TRUE(value);
}

TEST_F(ObjectModelTest, RefusesNumbersOutOfRangeAndNoText) {
    std::string huge = "1" + std::string(400, '0');
    const char* error = nullptr;
    EXPECT_EQ(P().createFromText(huge.c_str(), &error), nullptr);
    EXPECT_EQ(std::string(error).substr(0, 12), "number '1000");
    EXPECT_NE(std::string(error).find("out of range at offset 0"), std::string::npos) << error;

    EXPECT_EQ(P().createFromText(nullptr, &error), nullptr);
    EXPECT_EQ(std::string(error), "no text");
}

TEST_F(ObjectModelTest, ReadsDecimalPointsWhateverTheLocale) {
    Ref value;
    {
        const test_support::CommaLocaleScope locale;
        if (!locale.Active()) GTEST_SKIP() << "no locale with ',' as decimal separator";
        value = Parse("0.76");
    }
    ASSERT_TRUE(value);
    EXPECT_DOUBLE_EQ(P().number(value.get()), 0.76);
}

TEST_F(ObjectModelTest, FailsCleanlyAtEveryInjectedFault) {
    std::string text = "< a [ 1 (two) < b 3 > ] c x >";
    for (kovhost::Fault fault : {kovhost::Fault::NewValue, kovhost::Fault::NewStringAtom}) {
        // A text of its own for each kind, parsed for the first time in pass
        // 0 and kept once it parses; pass 1 reads it from what was kept.
        text += ' ';
        for (int pass = 0; pass < 2; ++pass) {
            int failures = 0;
            for (int n = 1;; ++n) {
                kovhost::FailNth(fault, n);
                const char* error = nullptr;
                Ref value(P().createFromText(text.c_str(), &error));
                kovhost::ClearFaults();
                if (value) {
                    EXPECT_EQ(Written(value), "< a [ 1 two < b 3 > ] c x >");
                    break;
                }
                ++failures;
                EXPECT_EQ(std::string(error), "out of memory");
                EXPECT_EQ(kovhost::GetBooks().containers, 0) << "fault " << n;
                EXPECT_EQ(kovhost::GetBooks().atoms, 0) << "fault " << n;
                ASSERT_LT(n, 100);
            }
            // Seven values and three keys, each an injectable step.
            EXPECT_EQ(failures, fault == kovhost::Fault::NewValue ? 7 : 3) << "pass " << pass;
        }
    }
}

TEST_F(ObjectModelTest, AKeptTextIsKnownByItsBytesNotItsAddress) {
    char text[] = "< a 1 b (x y) >";
    Ref first = Parse(text);
    EXPECT_EQ(Written(first), "< a 1 b (x y) >");
    // The same place holding other bytes of the same length.
    text[4] = '7';
    text[9] = 'z';
    Ref changed = Parse(text);
    EXPECT_EQ(Written(changed), "< a 7 b (z y) >");
    // The same bytes elsewhere.
    const std::string copy = "< a 1 b (x y) >";
    Ref again = Parse(copy.c_str());
    EXPECT_EQ(Written(again), "< a 1 b (x y) >");
    // A text that runs on past a kept one that it starts with.
    const char* error = nullptr;
    EXPECT_EQ(P().createFromText("< a 1 b (x y) > 2", &error), nullptr);
    EXPECT_EQ(std::string(error), "unexpected '2' after the value at offset 16");
}

// The catalogue's built-in show/hide table, byte for byte as the component holds it.
const char kShowHide[] =
    "< (PDFA DRAFT) < Webbery 0 Linbrook 0 Folion 0 Rastel 0 > (Standard) < Webbery 0 Linbrook "
    "0 Folion 0 Rastel 0 > (Rich Content PDF) < Linbrook 0 > (Press Quality) < Webbery 0 > "
    "(PDFX1a 2001) < Webbery 0 > (PDFX1a 2001 JPN) < Webbery 0 > (PDFX1a 2003) < Webbery 0 > "
    "(PDFX1a 2003 JPN) < Webbery 0 > (PDFX3 2002) < Webbery 0 > (PDFX3 2002 JPN) < Webbery 0 > "
    "(PDFX3 2003) < Webbery 0 > (PDFX3 2003 JPN) < Webbery 0 > (Oversized Pages) < Webbery 0 "
    "Linbrook 0 Folion 0 Rastel 0 > (PDFA1b 2005 CMYK) < Webbery 0 Linbrook 0 Folion 0 Rastel 0 "
    "> (PDFA1b 2005 RGB) < Webbery 0 Linbrook 0 Folion 0 Rastel 0 > (PDFX4 2007) < Webbery 0 > "
    "(PDFX4 2007 JPN) < Webbery 0 > >";

TEST_F(ObjectModelTest, ReadsTheShowHideTableIntoItsSeventeenRows) {
    const std::vector<std::string> all{"Webbery", "Linbrook", "Folion", "Rastel"};
    const std::vector<std::string> webbery{"Webbery"};
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected{
        {"PDFA DRAFT", all},
        {"Standard", all},
        {"Rich Content PDF", {"Linbrook"}},
        {"Press Quality", webbery},
        {"PDFX1a 2001", webbery},
        {"PDFX1a 2001 JPN", webbery},
        {"PDFX1a 2003", webbery},
        {"PDFX1a 2003 JPN", webbery},
        {"PDFX3 2002", webbery},
        {"PDFX3 2002 JPN", webbery},
        {"PDFX3 2003", webbery},
        {"PDFX3 2003 JPN", webbery},
        {"Oversized Pages", all},
        {"PDFA1b 2005 CMYK", all},
        {"PDFA1b 2005 RGB", all},
        {"PDFX4 2007", webbery},
        {"PDFX4 2007 JPN", webbery}};

    // As the catalogue calls it: no error-text output.
    Ref table(P().createFromText(kShowHide, nullptr));
    ASSERT_TRUE(table);
    ASSERT_TRUE(P().isDict(table.get()));
    std::vector<std::string> names;
    names.reserve(expected.size());
    for (const auto& row : expected) names.push_back(row.first);
    EXPECT_EQ(Keys(table.get()), names);
    for (const auto& [name, apps] : expected) {
        KOVContainer row = Get(table.get(), name.c_str());
        ASSERT_TRUE(P().isDict(row)) << name;
        EXPECT_EQ(Keys(row), apps) << name;
        for (const std::string& app : apps) {
            KOVContainer shown = Get(row, app.c_str());
            ASSERT_TRUE(P().isNumber(shown)) << name << "/" << app;
            EXPECT_EQ(P().number(shown), 0.0);
        }
    }
}

TEST_F(ObjectModelTest, WrittenValuesReadBackEqual) {
    for (const char* text : {kShowHide, "[ -0.125 1048576 (12) (a (b) c) () [ ] < > ]",
                             "< (a b) < c [ 1 2 < d e > ] > >"}) {
        Ref first = Parse(text);
        std::string written = Written(first);
        Ref second = Parse(written.c_str());
        EXPECT_EQ(Equal(first.get(), second.get()), 1) << written;
        EXPECT_EQ(Written(second), written);
    }
}

TEST_F(ObjectModelTest, DumpsIntoAStreamAndRewindsIt) {
    auto dumpRewind = Bind<POSObjectDebugDumpRewindProc>(
        POS_OBJECT_STATICS_INTERFACE, "DebugDumpRewind", POS_OBJECT_DEBUG_DUMP_REWIND_PROC);
    Ref value = Parse("< (a b) [ 1 x ] >");
    KOVContainer handle = nullptr;
    ASSERT_EQ(kovhost::NewMemoryStream(&handle), nullptr);
    Ref stream(handle);
    ASSERT_EQ(dumpRewind(value.get(), stream.get()), nullptr);
    char bytes[64] = {};
    uint32_t count = 0;
    ASSERT_EQ(kovhost::Stream::FromHandle(stream.get())->Read(&count, bytes, sizeof bytes - 1),
              nullptr);
    EXPECT_EQ(std::string(bytes, count), "< (a b) [ 1 x ] >");

    // Without a value or a stream it answers an error, which the caller owns.
    KOVError error = dumpRewind(nullptr, stream.get());
    ASSERT_NE(error, nullptr);
    Bind<KOVErrorReleaseProc>(KOV_ERROR_INTERFACE, "Release", KOV_ERROR_RELEASE_PROC)(error);
}

}  // namespace
