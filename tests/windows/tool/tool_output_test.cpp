// What the Windows tool prints arrives whole or the run fails: writes go
// through the C runtime's _write, and a refused one ends the run with 2 and
// the system's words, while a reader that has gone ends it quietly, as on
// POSIX (it stopped listening on purpose).
#include "platform/win_api.h"

#include "tool_fixture.h"

namespace {

using windows_tool::Outcome;
using windows_tool::Output;

using StandardOutput = WindowsTool;

const std::vector<std::vector<std::string>>& Commands(const std::string& file) {
    static std::vector<std::vector<std::string>> commands;
    commands = {{"show", file}, {"fmt", file}, {"check", file}, {"schema"}, {"--version"}};
    return commands;
}

TEST_F(StandardOutput, ARefusedWriteFailsTheRun) {
    const std::string file = Copy("Screen Slides");
    for (const auto& args : Commands(file)) {
        windows_tool::Invocation invocation;
        invocation.args = args;
        invocation.output = Output::kReadOnly;
        invocation.readOnlyFile = Work() + "\\read-only.txt";
        const Outcome outcome = Checked(windows_tool::Run(invocation));
        EXPECT_EQ(outcome.status, 2u) << args[0];
        EXPECT_EQ(outcome.err, "pdfsettings: cannot write to standard output: " +
                                   windows_tool::SystemText(ERROR_ACCESS_DENIED) + "\r\n")
            << args[0];
    }
}

TEST_F(StandardOutput, AClosedPipeEndsTheRunQuietlyButNotAsSuccess) {
    const std::string file = Copy("Screen Slides");
    for (const auto& args : Commands(file)) {
        windows_tool::Invocation invocation;
        invocation.args = args;
        invocation.output = Output::kClosedPipe;
        const Outcome outcome = Checked(windows_tool::Run(invocation));
        EXPECT_EQ(outcome.status, 2u) << args[0];
        EXPECT_EQ(outcome.err, "") << args[0];
    }
}

}  // namespace
