// The tool's arguments: help, version, bad usage and how the library is found.
#include <gtest/gtest.h>

#include "tool_fixture.h"

namespace {

using Usage = ToolEndToEnd;

// Both spellings of help must agree to the byte, for the tool as a whole and for each command in
// the list, and command help must leave standard error empty.
TEST_F(Usage, HelpForTheToolAndEveryCommand) {
    const tool_test::Outcome top = Tool({"--help"});
    EXPECT_EQ(top.status, 0);
    EXPECT_EQ(Tool({"help"}).out, top.out);
    for (const char* command :
         {"dir", "list", "show", "fmt", "check", "set", "unset", "new", "diff", "schema"}) {
        EXPECT_NE(top.out.find(command), std::string::npos) << command;
        const tool_test::Outcome help = Tool({command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_NE(help.out.find(std::string("Usage: pdfsettings ") + command), std::string::npos)
            << help.out;
        EXPECT_EQ(help.err, "");
        EXPECT_EQ(Tool({"help", command}).out, help.out) << command;
    }
}

// One row of the table below: the arguments of a run and the message they must bring.
struct BadUsage {
    std::vector<std::string> args;
    const char* error;  // the start of standard error
};

// Joins the fixture with the table, so each row runs as a test of its own with fresh folders.
class BadUsages : public Usage, public ::testing::WithParamInterface<BadUsage> {};

// rfind with position 0 finds the text only at the very start, so a row may stop before the part
// that varies, such as the loader's reason after "(tried /nonexistent/libpdfsettings.so): ".
TEST_P(BadUsages, AnswerTwoWithTheReason) {
    const tool_test::Outcome outcome = Tool(GetParam().args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err.rfind(GetParam().error, 0), 0u) << outcome.err;
}

// The names a and b need no files behind them, since those rows expect a complaint about the
// arguments. A near miss such as "lst" gets a suggestion, while "bogus" gets none. In the "chek"
// row the library x is no real path either, yet the mistyped command is what must be reported.
INSTANTIATE_TEST_SUITE_P(
    Table, BadUsages,
    ::testing::Values(
        BadUsage{{}, "pdfsettings: a command is required\n"},
        BadUsage{{"bogus"}, "pdfsettings: no command bogus\n"},
        BadUsage{{"lst"}, "pdfsettings: no command lst (did you mean list?)\n"},
        BadUsage{{"--library", "x", "chek", "a"},
                 "pdfsettings: no command chek (did you mean check?)\n"},
        BadUsage{{"help", "shw"}, "pdfsettings: no command shw (did you mean show?)\n"},
        BadUsage{{"--color=sometimes", "list"}, "pdfsettings: --color: sometimes not in "},
        BadUsage{{"fmt", "a", "b"}, "pdfsettings: fmt writes one file; --check takes several\n"},
        BadUsage{{"fmt", "--check", "a", "-i"}, "pdfsettings: --in-place excludes --check"},
        BadUsage{{"show"}, "pdfsettings: FILE is required"},
        BadUsage{{"check"}, "pdfsettings: FILE is required"},
        BadUsage{{"diff", "a"}, "pdfsettings: FILE2 is required"},
        BadUsage{{"set", "a"}, "pdfsettings: KEY=VALUE is required"},
        BadUsage{{"fmt", "a", "-i", "-o", "b"}, "pdfsettings: --output excludes --in-place"},
        BadUsage{{"list", "--overrides"}, "pdfsettings: --overrides: 1 required"},
        BadUsage{{"--library", "/nonexistent/libpdfsettings.so", "dir"},
                 "pdfsettings: cannot load the component library (tried "
                 "/nonexistent/libpdfsettings.so): "}));

TEST_F(Usage, TheLibraryIsFoundByOptionThenEnvironmentThenBesideTheTool) {
    const std::vector<std::pair<std::string, std::string>> missing = {
        {"PDFSETTINGS_LIBRARY", "/nonexistent/from-environment.so"}};
    // The path in the error shows that the variable was read: the fixture's environment clears it
    // first, and the extra entry then sets it.
    EXPECT_NE(Tool({"dir"}, "", missing).err.find("/nonexistent/from-environment.so"),
              std::string::npos);
    EXPECT_EQ(Tool({"--library", PDFSETTINGS_LIBRARY_PATH, "--version"}, "", missing).status, 0);
    // Without either, the build tree's lib folder beside bin is the install's library folder.
    const tool_test::Outcome found = Tool({"--version"});
    EXPECT_EQ(found.status, 0);
    // Status 0 alone would not show that a library was found, because --version also answers 0
    // without one; the component's line and file name do.
    EXPECT_NE(found.out.find("component 1.3.0 (66304, "), std::string::npos) << found.out;
    EXPECT_NE(found.out.find("libpdfsettings.so)"), std::string::npos) << found.out;
}

// A library that cannot be loaded is an error for dir, which answers 2, but for --version it is
// part of the answer: the reason goes to standard output after the tool's own version, and the
// status stays 0.
TEST_F(Usage, VersionWithoutALibraryStillAnswers) {
    const tool_test::Outcome outcome = Tool({"--library", "/nonexistent.so", "--version"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out.rfind("pdfsettings 1.3.0\ncomponent not loaded: ", 0), 0u) << outcome.out;
}

}  // namespace
