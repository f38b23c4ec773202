// The tool run end to end in temporary settings folders, with the samples at
// hand. Every run checks that the tool left no host object alive.
#ifndef TOOL_TOOL_FIXTURE_H
#define TOOL_TOOL_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_runner.h"

class ToolEndToEnd : public ::testing::Test {
protected:
    ToolEndToEnd() { tool_test::MakeFolders(Work()); }

    tool_test::Outcome Tool(std::vector<std::string> args, const std::string& input = "",
                            std::vector<std::pair<std::string, std::string>> extra = {},
                            bool terminal = false) {
        tool_test::Invocation invocation = Prepared(std::move(args));
        invocation.input = input;
        invocation.terminal = terminal;
        for (auto& variable : extra) invocation.environment.push_back(std::move(variable));
        return Checked(tool_test::Run(invocation), terminal);
    }

    // An invocation in the test's folders, to be adjusted and run.
    tool_test::Invocation Prepared(std::vector<std::string> args) const {
        return {std::move(args), "", folders.Environment(), false, "", false, ""};
    }

    // The checks every run gets: no host object left alive, no escape codes
    // written to a pipe.
    static tool_test::Outcome Checked(tool_test::Outcome outcome, bool terminal = false) {
        EXPECT_NE(outcome.status, 3) << "host objects left alive: " << outcome.err;
        if (!terminal) {
            EXPECT_EQ(outcome.out.find('\x1b'), std::string::npos) << "escape codes in a pipe";
            EXPECT_EQ(outcome.err.find('\x1b'), std::string::npos) << "escape codes in errors";
        }
        return outcome;
    }

    static std::string Sample(const std::string& name) {
        return std::string(PDFSETTINGS_SAMPLES) + "/" + name + ".joboptions";
    }

    // A copy of a sample in the work folder, to be changed by the test.
    std::string Copy(const std::string& name) {
        const std::string path = Work() + "/" + name + ".joboptions";
        tool_test::CopyFile(Sample(name), path);
        return path;
    }

    std::string Work() const { return folders.Root() + "/work"; }

    tool_test::TempFolders folders;
};

// The samples that ship with the tool.
inline const std::vector<std::string>& SampleNames() {
    static const std::vector<std::string> names = {
        "Archive Records", "Oversized Pages",  "Prepress Proof", "PressQuality",
        "Screen Slides",   "SmallestFileSize", "Standard"};
    return names;
}

#endif
