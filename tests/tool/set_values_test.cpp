// set stores a value only when it reads whole as one value and reads back
// from the written file as it was typed; the trailer entry is not a setting.
#include <gtest/gtest.h>

#include <sstream>

#include "tool_fixture.h"

namespace {

using tool_test::Outcome;
using tool_test::ReadFile;

// One row of the table below: the argument after "set FILE" and what must come of it. A row can
// expect success and a message together, as the octal and hexadecimal numbers do.
struct ValueCase {
    const char* argument;
    int status;
    const char* err;     // must appear in standard error ("" for none at all)
    const char* stored;  // must appear in the written file; nullptr: the file is unchanged
};

// The test library finds this by its name and namespace and uses it to print a parameter. Without
// it a row would be shown as the raw bytes of its pointers.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.argument;
}

// The fixture already derives from the library's Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SetValues : public ToolEndToEnd, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(SetValues, AreStoredAsTypedOrRefused) {
    const ValueCase& c = GetParam();
    // A fresh copy for each row, so no row sees a value stored by another.
    const std::string file = Copy("Screen Slides");
    const std::string before = ReadFile(file);
    const Outcome outcome = Tool({"set", file, c.argument});
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    if (*c.err == '\0') {
        EXPECT_EQ(outcome.err, "");
    } else {
        // The message repeats the whole argument before the reason, which tells the user which of
        // several assignments was refused.
        EXPECT_NE(outcome.err.find(std::string("pdfsettings: ") + c.argument + ": " + c.err),
                  std::string::npos)
            << outcome.err;
    }
    const std::string after = ReadFile(file);
    // A refusal must leave the file the same byte for byte, not merely with equal settings.
    if (c.stored == nullptr) {
        EXPECT_EQ(after, before);
    } else {
        EXPECT_NE(after.find(c.stored), std::string::npos) << after;
        // What was stored must also be acceptable to check, so a success never leaves a file with
        // findings.
        EXPECT_EQ(Tool({"check", file}).status, 0);
    }
}

// Stored texts include the indent and the line end, so they match to the end of the line: 72
// cannot pass for 720. Octal 0454 is 4*64 + 5*8 + 4 = 300, and 0x12C is 256 + 32 + 12 = 300. Text
// beyond ASCII becomes UTF-16 in hex after the mark FEFF, so the u with two dots is 00FC; in
// double quotes \n is an escape and adds 000A. The refused numbers show the precision of the file:
// 0.1234567 would keep five decimals, and 123456789 would become 123456792.
const ValueCase kValueCases[] = {
    // Read whole, the way PostScript reads them.
    {"CalCMYKProfile=(Proof (coated) paper)", 0, "",
     "  /CalCMYKProfile (Proof \\(coated\\) paper)\r\n"},
    {"CalCMYKProfile=(kept \\(escapes\\) and \\\\)", 0, "",
     "  /CalCMYKProfile (kept \\(escapes\\) and \\\\)\r\n"},
    {"ColorImageResolution=1e2", 0, "", "  /ColorImageResolution 100\r\n"},
    {"ColorImageResolution= 72 ", 0, "", "  /ColorImageResolution 72\r\n"},
    {"ColorACSImageDict.QFactor=0.25", 0, "", "    /QFactor 0.25000\r\n"},
    {"Binding=/Right", 0, "", "  /Binding /Right\r\n"},
    {"ColorImageResolution=0454", 0, "0454 was read as 300 (octal)",
     "  /ColorImageResolution 300\r\n"},
    {"ColorImageResolution=0x12C", 0, "0x12C was read as 300 (hexadecimal)",
     "  /ColorImageResolution 300\r\n"},
    // Typed by the schema: a bare word for a name, plain text for a text.
    {"Binding=Left", 0, "", "  /Binding /Left\r\n"},
    {"CalCMYKProfile=Proof (coated) paper \\ 1", 0, "",
     "  /CalCMYKProfile (Proof \\(coated\\) paper \\\\ 1)\r\n"},
    {"Description.ENU=Plain words", 0, "", "    /ENU (Plain words)\r\n"},
    {"Description.DEU=Gr\xC3\xBC\xC3\x9F"
     "e",
     0, "", "    /DEU <FEFF0047007200FC00DF0065>\r\n"},
    {"Description.DEU=\"Gr\xC3\xBC\xC3\x9F"
     "e\\n\"",
     0, "", "    /DEU <FEFF0047007200FC00DF0065000A>\r\n"},
    {"Description.ENU=<FEFF0041>", 0, "", "    /ENU <FEFF0041>\r\n"},
    {"Binding=Left Right", 2, "not a joboptions value", nullptr},
    // Not one value.
    {"ColorImageResolution=300abc", 2, "not a number: 300abc", nullptr},
    {"ColorImageResolution=300 junk", 2, "more follows the value: junk", nullptr},
    {"CalCMYKProfile=(a) /Evil (x", 2, "more follows the value: /Evil (x", nullptr},
    {"CalCMYKProfile=(open (inner)", 2, "the string is not closed with ')'", nullptr},
    {"ColorACSImageDict.HSamples=[1 2", 2, "the array is not closed with ']'", nullptr},
    {"Description=<< /ENU >>", 2, "the key /ENU has no value", nullptr},
    {"ColorImageResolution=08", 2, "not a number: 08 (a leading 0 starts an octal number)",
     nullptr},
    {"ColorImageResolution=1.0e999", 2, "the number 1.0e999 is out of range", nullptr},
    {"ColorImageResolution=abc", 2, "not a joboptions value (values look like /Name, (text)",
     nullptr},
    {"ColorImageResolution=", 2, "no value", nullptr},
    // One value that the file cannot hold as typed.
    {"ColorACSImageDict.QFactor=1.5e-7", 2, "cannot be stored as typed: it would read back as 0 ",
     nullptr},
    {"ColorACSImageDict.QFactor=0.1234567", 2,
     "cannot be stored as typed: it would read back as 0.12346", nullptr},
    {"EndPage=123456789", 2, "cannot be stored as typed: it would read back as 123456792", nullptr},
    {"CompatibilityLevel=1.45", 2, "cannot be stored as typed: it would read back as 1.4", nullptr},
    // The trailer is written after the settings as PostScript that runs.
    {"TarvekData=(x) exec", 2, "TarvekData is not a setting", nullptr},
    {"TarvekData=<< /A 1 >>", 2, "TarvekData is not a setting", nullptr},
};

// Rows are named by index because the arguments hold characters a test name may not have. A row
// inserted in the middle renames those after it.
INSTANTIATE_TEST_SUITE_P(Table, SetValues, ::testing::ValuesIn(kValueCases),
                         [](const auto& row) { return "row" + std::to_string(row.index); });

// Feeds each line of show back as an assignment, so the two commands must agree on how every kind
// of value is written. The final diff against the untouched sample proves that nothing shifted on
// the way.
TEST_F(ToolEndToEnd, WhatShowPrintsPastedIntoSetChangesNothing) {
    for (const std::string& name : {std::string("Prepress Proof"), std::string("Standard")}) {
        const std::string copy = Copy(name);
        const Outcome shown = Tool({"show", copy});
        ASSERT_EQ(shown.status, 0);
        std::vector<std::string> args = {"set", "--force", copy};
        std::istringstream lines(shown.out);
        for (std::string line; std::getline(lines, line);) {
            // set refuses this key as an assignment, and one refused argument would fail the whole
            // call.
            if (line.rfind("TarvekData", 0) == 0) continue;
            // Two blanks end the key and any further ones are padding: "EndPage   -1" becomes
            // "EndPage=-1". Only the first gap counts, so blanks inside the value are kept.
            const size_t gap = line.find("  ");
            const size_t value = line.find_first_not_of(' ', gap);
            args.push_back(line.substr(0, gap) + "=" + line.substr(value));
        }
        // Three arguments are there from the start. The bound makes sure that the loop really
        // collected settings, since a set with few or none would pass the diff too easily.
        ASSERT_GT(args.size(), 50u);
        const Outcome set = Tool(args);
        EXPECT_EQ(set.status, 0) << set.err;
        const Outcome diff = Tool({"diff", Sample(name), copy});
        EXPECT_EQ(diff.status, 0) << diff.out;
    }
}

TEST_F(ToolEndToEnd, TheTrailerIsSetOnPurposeOnly) {
    const std::string file = Copy("Screen Slides");
    const std::string trailer = Work() + "/trailer.ps";
    // The line ends are CR LF, and the text is expected back with them unchanged.
    tool_test::WriteFile(trailer, "<<\r\n  /PageSize [595 842]\r\n>> setpagedevice\r\n");
    const Outcome set = Tool({"set", file, "--trailer", trailer, "EndPage=2"});
    ASSERT_EQ(set.status, 0) << set.err;
    const std::string text = ReadFile(file);
    // The trailer must follow the operator that ends the settings directly, with nothing in
    // between.
    EXPECT_NE(
        text.find(">> settarvekparams\r\n<<\r\n  /PageSize [595 842]\r\n>> setpagedevice\r\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("  /EndPage 2\r\n"), std::string::npos);
    // A trailer that would not read back as given is refused, the file left as it was.
    const struct {
        // The second trailer starts with two blanks, which would not come back when the file is
        // read.
        const char* bytes;
        const char* err;
    } refused[] = {
        {"", "an empty trailer is no trailer"},
        {"  << >> setpagedevice\n", "cannot be stored as typed"},
    };
    for (const auto& r : refused) {
        tool_test::WriteFile(trailer, r.bytes);
        const Outcome outcome = Tool({"set", file, "--trailer", trailer});
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.err.find("pdfsettings: --trailer " + trailer + ": " + r.err),
                  std::string::npos)
            << outcome.err;
        // The comparison is with the text after the successful set above, so the earlier trailer
        // must survive each refusal.
        EXPECT_EQ(ReadFile(file), text);
    }
}

TEST_F(ToolEndToEnd, SetRefusesWithoutTouchingAnyValueWhenOneIsRefused) {
    const std::string file = Copy("Screen Slides");
    const std::string before = ReadFile(file);
    // The valid assignment comes first on purpose: a tool that wrote values one by one would have
    // stored EndPage before it met 1x.
    const Outcome outcome = Tool({"set", file, "EndPage=5", "StartPage=1x"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(ReadFile(file), before);
}

}  // namespace
