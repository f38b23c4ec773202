// Texts and what they read as: the dictionary, or the number of the error.
#include <string>
#include <vector>

#include "joboptions_support.h"

namespace joboptions_test {
namespace {

using namespace std::string_literals;

// Feeds short joboptions texts to the reader and compares either the compact description of the
// resulting dictionary or the number of the error raised. One table holds all the cases, and a
// single parameterised test runs them, taking the error branch when a case states a number other
// than 0. Each case gets its own fixture, so the check that nothing stays alive applies to every
// text, also to those that fail half way. To cover another reading rule, add a row; the test body
// needs no change.
struct ReadCase {
    const char* name;
    std::string text;
    // Compared as text, so the order of entries and the exact spelling of numbers count as well as
    // the values.
    std::string expected;  // Describe() of the dictionary; unused when an error is expected
    // Here 0 can stand for success because ComponentErrorOf reports a call that raised nothing as
    // -1, so the two never mix.
    int32_t error;         // component error number, 0 when the text reads
};

// GoogleTest finds this by argument-dependent lookup and prints the short name for a failing case
// instead of its raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

// The blank in front parts the operator from whatever a case puts before it. Nothing follows the
// operator, so cases can append the very next byte and test what may stand there.
const std::string kOp = " settarvekparams";

// Dict("/A 1") gives "<< /A 1 >> settarvekparams". The blank before the closing brackets ends the
// last token, so cases about a token that touches the brackets spell out their whole text instead.
std::string Dict(const std::string& entries) {
    return "<< " + entries + " >>" + kOp;
}

// The table is built while tests are being registered, before any SetUp has started the host. Rows
// must therefore hold plain strings and numbers and make no host values.
std::vector<ReadCase> ReadCases() {
    // 255 bytes is the longest key or name that reads. At 256 bytes a key is dropped together with
    // its value, and a name used as a value takes its entry with it; neither raises an error.
    const std::string key255(255, 'K');
    const std::string name256(256, 'N');
    // Both sides of the nesting limit: deep256 puts 256 arrays around the number 1 and reads,
    // deep257 adds one more around that and raises error 6. The dictionary holding them does not
    // count towards the 256.
    std::string deep256, deep257;
    for (int i = 0; i < 256; ++i) deep256 += "[";
    deep256 += "1";
    for (int i = 0; i < 256; ++i) deep256 += "]";
    deep257 = "[" + deep256 + "]";
    // Several number rows follow from strtol with base 0: 010 is octal and gives 8, 08 stops at
    // the 8 and gives 0, and 1e3 has no point, so it stops at the e and gives 1, whereas 1.5e3
    // goes through strtod and gives 1500. Integers outside 32 bits are held at the nearest limit,
    // so 2147483648 becomes 2147483647. Rows that expect an error leave the description empty.
    return {
        // Empty settings sets.
        {"EmptyStream", "", "{}", 0},
        {"OnlyBlanksAndComments", " \t\r\n% a comment\r\n%another", "{}", 0},
        {"EmptyParameterDictionary", "<<>>settarvekparams", "{}", 0},
        {"EmptyNestedDictionaryThenOuterEntry", Dict("/A << >> /B 1"), "{A:{},B:1}", 0},

        // Value kinds and their order of recognition.
        {"EveryKind",
         Dict("/N /All /S (a b) /T true /F false /I 42 /R -0.25 /A [1 /x (y) <6A> [] << >>] "
              "/D << /E 1 >> /H <FEFF0041>"),
         "{N:/All,S:(a b),T:true,F:false,I:42,R:-0.25,A:[1,/x,(y),<6A>,[],{}],D:{E:1},"
         "H:<FEFF0041>}",
         0},
        {"NameTrueIsBoolean", Dict("/A /true /B true"), "{A:true,B:true}", 0},
        {"TrueTakesFourBytes", Dict("/A trueX /B 1"), "{A:true,B:1}", 0},
        {"NamesAreNotDecoded", Dict("/A#20B /x#41"), "{A#20B:/x#41}", 0},
        {"FormFeedEndsANameButIsNoBlank", Dict("/A /B\f/C 1"), "{A:/B,C:1}", 0},
        {"HexStringKeepsBlanksUndecoded", Dict("/H <FE FF\r\n 00 41>"),
         "{H:<FE FF\\x0D\\x0A 00 41>}", 0},
        {"EmptyStrings", Dict("/A () /B <>"), "{A:(),B:<>}", 0},

        // Literal strings: no escapes processed, parentheses not balanced.
        {"EscapedCloseParenthesis", Dict("/A (x\\) y)"), "{A:(x\\x5C) y)}", 0},
        {"EscapedBackslashEndsString", Dict("/A (x\\\\) /B 1"), "{A:(x\\x5C\\x5C),B:1}", 0},
        {"ParenthesesNotBalanced", Dict("/A (a(b)c) /B 2"), "{A:(a(b),B:2}", 0},
        {"LineBreaksKept", Dict("/A (one\r\ntwo)"), "{A:(one\\x0D\\x0Atwo)}", 0},

        // Numbers: strtol with base 0 or strtod, by whether the token has a point.
        {"OctalAndHexadecimal", Dict("/A 010 /B 0x1F /C 0X1f /D 08"), "{A:8,B:31,C:31,D:0}", 0},
        {"IntegerHeldAtLimits", Dict("/A 2147483648 /B -2147483649 /C -2147483648"),
         "{A:2147483647,B:-2147483648,C:-2147483648}", 0},
        {"ExponentWithoutPointIsNoReal", Dict("/A 1e3 /B 2"), "{A:1,B:2}", 0},
        {"Reals", Dict("/A 1.5e3 /B -0.25 /C 5. /D 1.0 /E 0.76 /F -.5"),
         "{A:1500,B:-0.25,C:5,D:1,E:0.76,F:-0.5}", 0},
        {"RealBeyondDoubleRange", Dict("/A 1.0e999 /B -1.0e999 /C 1.0e-999"), "{A:inf,B:-inf,C:0}",
         0},
        {"ConversionStopsShortOfToken", Dict("/A 12abc /B 3"), "{A:12,B:3}", 0},
        {"LoneMinusInDictionaryIsZero", Dict("/A - /B 1"), "{A:0,B:1}", 0},
        {"NumberTokenEndsAtBracket", Dict("/A [1.5]"), "{A:[1.5]}", 0},
        // The token ends at '>', so the point behind the operator does not make 010 a real.
        {"NumberFollowedAtOnceByClose", "<< /A 010>>settarvekparams .5",
         "{A:8,TarvekData:bin:TarvekData(.5)}", 0},

        // Keys.
        {"JunkBetweenEntriesPassedOver", Dict("/A 1 junk /B 2"), "{A:1,B:2}", 0},
        {"JunkWithoutFurtherKeyPassedOver", Dict("/A 1 junk"), "{A:1}", 0},
        {"KeyGivenTwiceKeepsLaterValue", Dict("/A 1 /B 2 /A 3"), "{A:3,B:2}", 0},
        {"KeyOf255BytesIsRead", Dict("/" + key255 + " 1"), "{" + key255 + ":1}", 0},
        {"KeyOf256BytesDropsKeyAndValue", Dict("/" + std::string(256, 'K') + " [/X /Y] /B 2"),
         "{B:2}", 0},
        {"NameOf256BytesDropsEntry", Dict("/A /" + name256 + " /B 2"), "{B:2}", 0},
        {"NameOf255BytesIsRead", Dict("/A /" + std::string(255, 'N')),
         "{A:/" + std::string(255, 'N') + "}", 0},
        {"UnclosedStringDropsEntry", Dict("/A (never closed /B 1"), "{B:1}", 0},
        {"UnclosedStringInNestedDictionaryDropsOnlyNestedEntry",
         Dict("/D << /X (open /Y 1 >> /Z 2"), "{D:{Y:1},Z:2}", 0},
        {"CommentsBetweenTokens", "% head\r\n<< % c1\r\n/A % c2\r\n 1 % c3\r\n>> % c4\r\n" + kOp,
         "{A:1}", 0},
        {"CommentEndedByLoneCR", "<< % c\r/A 1 % d\r/B 2 >>" + kOp, "{A:1,B:2}", 0},
        {"CommentEndedByLoneLF", "<< % c\n/A 1 >>" + kOp, "{A:1}", 0},

        // The trailer.
        {"TrailerAfterBlanksAndComments",
         Dict("/A 1") + " \r\n% dropped\r\n<< /PageSize [612 792] >> setpagedevice\r\n",
         "{A:1,TarvekData:bin:TarvekData(<< /PageSize [612 792] >> setpagedevice\\x0D\\x0A)}", 0},
        {"OnlyCommentsAfterOperatorGiveNoTrailer", Dict("/A 1") + "  % c\r\n", "{A:1}", 0},
        {"OperatorFollowedAtOnceByADelimiter", Dict("") + "<<>>setpagedevice",
         "{TarvekData:bin:TarvekData(<<>>setpagedevice)}", 0},
        {"OperatorFollowedAtOnceByAComment", Dict("") + "%c\r\nX", "{TarvekData:bin:TarvekData(X)}",
         0},
        {"TrailerKeepsZeroBytes", Dict("") + "\r\n<<\0\0>>\0"s,
         "{TarvekData:bin:TarvekData(<<\\x00\\x00>>\\x00)}", 0},
        {"ZeroByteRightAfterOperator", Dict("") + " \0tail"s,
         "{TarvekData:bin:TarvekData(\\x00tail)}", 0},
        {"NestingOf256LevelsIsRead", Dict("/A " + deep256), "{A:" + deep256 + "}", 0},

        // Invalid texts (6).
        {"TextInFrontOfDictionary", "x << >>" + kOp, "", 6},
        {"CommentHoldingOpenerInFront", "% <<\r\n<< >>" + kOp, "", 6},
        {"ByteOrderMarkInFront", "\xEF\xBB\xBF<< >>" + kOp, "", 6},
        {"NoDictionaryAtAll", "junk", "", 6},
        {"ZeroByteBeforeStreamEnd", "  \0x"s, "", 6},
        // A zero byte first is no empty text, nor is a UTF-16 text.
        {"ZeroByteFirst", "\0<< /A 1 >> settarvekparams"s, "", 6},
        {"ZeroByteAlone", "\0"s, "", 6},
        {"Utf16BigEndian", "\0<\0<\0 \0>\0>\0 \0s"s, "", 6},
        {"Utf16LittleEndian", "<\0<\0 \0>\0>\0"s, "", 6},
        {"ZeroByteInsideDictionary", "<< /A 1\0 >> settarvekparams"s, "", 6},
        // A PostScript interpreter reads these as another word than the operator.
        {"OperatorFollowedAtOnceByAByte", Dict("") + "X", "", 6},
        {"OperatorFollowedAtOnceByAPoint", Dict("") + ".5", "", 6},
        {"OperatorFollowedAtOnceByAHighByte", Dict("") + "\x80", "", 6},
        {"TextEndsAfterCompleteEntry", "<< /A 1", "", 6},
        {"TextEndsInNestedDictionary", "<< /A << /B 1", "", 6},
        {"OperatorMissing", "<< /A 1 >>", "", 6},
        {"WrongOperator", "<< /A 1 >> setpagedevice", "", 6},
        {"OperatorCutShort", "<< /A 1 >> settarvekparam", "", 6},
        {"NestingDeeperThan256Levels", Dict("/A " + deep257), "", 6},

        // Values that cannot be read (7).
        {"KeyFollowedByClose", "<< /A >>" + kOp, "", 7},
        {"ValueMissingAtEnd", "<< /A", "", 7},
        {"TextEndsInArray", "<< /A [1 2", "", 7},
        {"PointFirstIsNoNumber", Dict("/A .5"), "", 7},
        {"PlusFirstIsNoNumber", Dict("/A +5"), "", 7},
        {"FormFeedIsNoValue", Dict("/A\f1"), "", 7},
        {"LoneMinusInArray", Dict("/A [1 - 2]"), "", 7},
        {"MinusPointInArray", Dict("/A [-.]"), "", 7},
    };
}

class ReaderTable : public HostTest, public ::testing::WithParamInterface<ReadCase> {};

// A text that should fail but reads gives -1, and a foreign exception gives -2. Neither equals 6
// or 7, so both show up as a plain mismatch.
TEST_P(ReaderTable, ReadsAsExpected) {
    const ReadCase& c = GetParam();
    if (c.error != 0) {
        EXPECT_EQ(ComponentErrorOf([&] { ReadText(c.text); }), c.error);
        return;
    }
    // The description also fixes where entries stand: "/A 1 /B 2 /A 3" must give {A:3,B:2}, so a
    // repeated key takes the later value but keeps its first place.
    EXPECT_EQ(Describe(ReadText(c.text)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, ReaderTable, ::testing::ValuesIn(ReadCases()),
                         [](const ::testing::TestParamInfo<ReadCase>& param) {
                             // The case name becomes part of the test's name, so it must be unique
                             // in the table and made of letters and digits only.
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace joboptions_test
