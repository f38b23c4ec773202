// The Windows tool run end to end in a work folder of its own below the
// system's temporary folder, with the samples at hand. Every run is checked
// for host objects left alive.
#ifndef WINDOWS_TOOL_TOOL_FIXTURE_H
#define WINDOWS_TOOL_TOOL_FIXTURE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/test_platform.h"
#include "tool_process.h"

class WindowsTool : public ::testing::Test {
protected:
    WindowsTool() {
        static int made = 0;
        std::error_code ignored;
        std::string temporary = std::filesystem::temp_directory_path(ignored).u8string();
        while (!temporary.empty() && (temporary.back() == '\\' || temporary.back() == '/'))
            temporary.pop_back();
        root_ = temporary + "\\pdfsettings-tool-" +
                std::to_string(test_support::CurrentProcessId()) + "-" + std::to_string(++made);
        std::filesystem::create_directories(std::filesystem::u8path(Work()));
        // The temporary folder as the system names it, with a drive letter.
        EXPECT_EQ(root_[1], ':') << root_;
    }
    ~WindowsTool() override { test_support::RemoveTree(root_); }

    windows_tool::Outcome Tool(std::vector<std::string> args, const std::string& input = "") {
        windows_tool::Invocation invocation;
        invocation.args = std::move(args);
        invocation.input = input;
        return Checked(windows_tool::Run(invocation));
    }

    // The checks every run gets: no host object left alive, and no escape
    // codes, since every stream is a pipe or a file.
    static windows_tool::Outcome Checked(windows_tool::Outcome outcome) {
        EXPECT_NE(outcome.status, 3u) << "host objects left alive: " << outcome.err;
        EXPECT_EQ(outcome.out.find('\x1b'), std::string::npos) << "escape codes in a pipe";
        EXPECT_EQ(outcome.err.find('\x1b'), std::string::npos) << "escape codes in errors";
        return outcome;
    }

    std::string Work() const { return root_ + "\\work"; }

    static std::string Sample(const std::string& name) {
        return std::string(PDFSETTINGS_SAMPLES) + "/" + name + ".joboptions";
    }

    // A copy of a sample in the work folder, to be changed by the test.
    std::string Copy(const std::string& name, const std::string& as = "") {
        const std::string path = Work() + "\\" + (as.empty() ? name : as) + ".joboptions";
        WriteFile(path, ReadFile(Sample(name)));
        return path;
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
        EXPECT_TRUE(in) << "cannot read " << path;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void WriteFile(const std::string& path, const std::string& bytes) {
        std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
        out << bytes;
        EXPECT_TRUE(out) << "cannot write " << path;
    }

private:
    std::string root_;
};

#endif
