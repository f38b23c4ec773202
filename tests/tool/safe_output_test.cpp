// What the tool prints arrives whole or the run fails, and nothing it prints
// acts on the terminal: names of keys, values and files are escaped.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tool_fixture.h"

namespace {

using tool_test::Outcome;
using tool_test::WriteFile;

using SafeOutput = ToolEndToEnd;

// Each write to /dev/full fails with "no space left". Short output such as that of --version may
// sit in a buffer until the end, so the tool passes only if it also notices a failure when the
// last of it is flushed.
TEST_F(SafeOutput, EveryCommandFailsWhenStandardOutputIsFull) {
    const std::string file = Copy("Screen Slides");
    // Gives check something to report. The failed write has to decide the status: 2 is expected
    // here as well, not the 1 that check answers for findings.
    const std::string finding = Work() + "/finding.joboptions";
    WriteFile(finding, "<< /ColorImageResolution 5 >> settarvekparams\n");
    // Each command prints to standard output when it succeeds; set does so only through "-o -",
    // which also keeps it from rewriting the file that the other rows share.
    const std::vector<std::vector<std::string>> commands = {{"show", file},
                                                            {"show", "--json", file},
                                                            {"fmt", file},
                                                            {"check", file},
                                                            {"check", finding},
                                                            {"diff", file, Sample("Standard")},
                                                            {"schema"},
                                                            {"schema", "Binding"},
                                                            {"dir"},
                                                            {"list"},
                                                            {"new"},
                                                            {"set", file, "EndPage=2", "-o", "-"},
                                                            {"--help"},
                                                            {"--version"}};
    for (const auto& args : commands) {
        tool_test::Invocation invocation = Prepared(args);
        invocation.outputPath = "/dev/full";
        const Outcome outcome = Checked(tool_test::Run(invocation));
        EXPECT_EQ(outcome.status, 2) << args[0] << " " << args.back();
        EXPECT_EQ(outcome.err,
                  "pdfsettings: cannot write to standard output: No space left on device\n")
            << args[0];
    }
}

// A reader that stops early, as head does, is no reason for a message, but the output did not
// arrive whole, so a script must still see a failure.
TEST_F(SafeOutput, AClosedPipeEndsTheRunQuietlyButNotAsSuccess) {
    const std::string file = Copy("Prepress Proof");
    // The first list names its type because the loop deduces the element type from it; the bare
    // lists after it have none of their own.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"show", file}, {"fmt", file}, {"schema"}}) {
        tool_test::Invocation invocation = Prepared(args);
        invocation.outputClosed = true;
        const Outcome outcome = Checked(tool_test::Run(invocation));
        EXPECT_EQ(outcome.status, 2) << args[0];
        EXPECT_EQ(outcome.err, "") << args[0];
    }
}

TEST_F(SafeOutput, ControlCharactersInNamesAreEscaped) {
    const std::string file = Work() + "/escapes.joboptions";
    // The literals are split after \x1b because a hex escape takes in every hex digit that
    // follows: "\x1bc" would be one character, not an escape byte and a c.
    WriteFile(file,
              "<< /Top\x1b"
              "c\x07 1 /Binding /Left\x1b"
              "c /Description << /ENU (x\x1b[2J) >> >>"
              " settarvekparams\n");
    const Outcome shown = Tool({"show", file});
    EXPECT_EQ(shown.status, 0) << shown.err;
    // Control bytes are written as a backslash and three octal digits: 0x1b is 033 and 0x07 is
    // 007. The two blanks are the gap between key and value.
    EXPECT_NE(shown.out.find("Top\\033c\\007  "), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("/Left\\033c\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("(x\\033[2J)"), std::string::npos) << shown.out;

    const Outcome checked = Tool({"check", file});
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.out.find(": Binding: "), std::string::npos) << checked.out;

    // The line break in the searched text pins the escaped key to the start of a row.
    const Outcome diff = Tool({"diff", Sample("Screen Slides"), file});
    EXPECT_EQ(diff.status, 1);
    EXPECT_NE(diff.out.find("\nTop\\033c\\007: only in "), std::string::npos) << diff.out;

    // JSON has escapes of its own and keeps the bytes.
    const nlohmann::json json = nlohmann::json::parse(Tool({"show", "--json", file}).out);
    // The parser has already undone the JSON escapes, so this compares the bytes of the value
    // itself.
    EXPECT_EQ(json["Binding"],
              "/Left\x1b"
              "c");

    // Error messages reach the terminal too. Unescaped, this file name would switch its text
    // colour to red.
    const Outcome missing = Tool({"show", Work() + "/gone\x1b[31m.joboptions"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("gone\\033[31m.joboptions: "), std::string::npos) << missing.err;
    // The argument is refused because more follows the name, and the message repeats it; that echo
    // must be escaped like any other output.
    const Outcome badValue = Tool({"set", file,
                                   "Binding=/x\x1b"
                                   "c junk"});
    EXPECT_EQ(badValue.status, 2);
    EXPECT_NE(badValue.err.find("Binding=/x\\033c junk: "), std::string::npos) << badValue.err;
}

// A file name may hold a line break on this platform. Printed raw, "row" would stand at the start
// of a line and look like an entry of its own.
TEST_F(SafeOutput, ANewlineInAFileNameFakesNoRow) {
    tool_test::MakeFolders(folders.UserSettings());
    const std::string file = folders.UserSettings() + "/Fake\nrow.joboptions";
    tool_test::CopyFile(Sample("Screen Slides"), file);
    const Outcome listed = Tool({"list"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    // The listing with this one file is two lines long; a raw line break in the name would make it
    // three.
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 2) << listed.out;
    EXPECT_NE(listed.out.find("Fake\\nrow"), std::string::npos) << listed.out;
    const Outcome checked = Tool({"check", file});
    // A line break gets the short form \n, not the octal one that the escape byte gets.
    EXPECT_EQ(checked.out, folders.UserSettings() + "/Fake\\nrow.joboptions: valid\n");
}

}  // namespace
