// The zsh completion that is installed with the tool, run the way a user's
// Tab runs it: an interactive zsh on a pseudo-terminal loads it with compinit
// and completes whole command lines (tests/data/completion/zsh_complete.zsh drives the shell).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "tool_fixture.h"

namespace {

using tool_test::Outcome;

// What one command line came to after a Tab.
struct Completed {
    std::string buffer;
    std::vector<std::string> offers;
};

// One command line, what the line must read after a Tab (it ends in a blank
// where the word was completed whole), and matches that must be offered.
struct Row {
    std::string line;
    std::string buffer;
    std::vector<std::string> offers;
};

class ZshCompletion : public ToolEndToEnd {
protected:
    // Runs the lines in one interactive zsh. With toolOnPath the tool's
    // folder leads PATH, so "pdfsettings" is the tool of this build; without
    // it, PATH holds no pdfsettings at all.
    std::map<std::string, Completed> Complete(const std::vector<std::string>& lines,
                                              bool toolOnPath = true) {
        const std::string driverWork = folders.Root() + "/zsh";
        tool_test::MakeFolders(driverWork);
        tool_test::Invocation invocation = Prepared({});
        // A guard only: a shell that stops answering fails the test instead of hanging it.
        invocation.program = "/usr/bin/timeout";
        invocation.args = {"120",
                           "/usr/bin/zsh",
                           "-f",
                           std::string(PDFSETTINGS_TEST_DATA) + "/completion/zsh_complete.zsh",
                           PDFSETTINGS_TOOL_SHARE,
                           driverWork};
        for (const std::string& line : lines) invocation.args.push_back(line);
        const std::string tool = PDFSETTINGS_TOOL_PATH;
        invocation.environment.emplace_back(
            "PATH", (toolOnPath ? tool.substr(0, tool.rfind('/')) + ":" : "") + "/usr/bin:/bin");
        const Outcome outcome = tool_test::Run(invocation);
        EXPECT_EQ(outcome.status, 0) << "zsh (and its zsh/zpty module) is needed: " << outcome.err;
        EXPECT_EQ(outcome.err, "");
        return Parsed(outcome.out);
    }

    std::map<std::string, Completed> Parsed(const std::string& out) {
        std::map<std::string, Completed> completed;
        std::istringstream stream(out);
        std::string line;
        if (!std::getline(stream, line)) return completed;
        loaded_ = line;
        Completed* current = nullptr;
        bool inErrors = false;
        while (std::getline(stream, line)) {
            if (line == "== errors") {
                inErrors = true;
            } else if (inErrors) {
                errors_ += line + "\n";
            } else if (line.rfind("== ", 0) == 0) {
                current = &completed[line.substr(3)];
            } else if (current != nullptr && line.rfind("buffer: ", 0) == 0) {
                current->buffer = line.substr(8);
            } else if (current != nullptr) {
                current->offers.push_back(line);
            }
        }
        return completed;
    }

    void ExpectCompletions(const std::vector<Row>& rows, bool toolOnPath) {
        std::vector<std::string> lines;
        lines.reserve(rows.size());
        for (const Row& row : rows) lines.push_back(row.line);
        std::map<std::string, Completed> completed = Complete(lines, toolOnPath);
        EXPECT_EQ(loaded_, "loaded: _pdfsettings") << "compinit did not bind the completion";
        EXPECT_EQ(errors_, "") << "the completion wrote errors";
        for (const Row& row : rows) {
            const Completed& got = completed[row.line];
            EXPECT_EQ(got.buffer, row.buffer) << row.line;
            for (const std::string& offer : row.offers) {
                EXPECT_NE(std::find(got.offers.begin(), got.offers.end(), offer), got.offers.end())
                    << row.line << ": " << offer << " not offered";
            }
        }
    }

    std::string loaded_;
    std::string errors_;
};

TEST_F(ZshCompletion, CompletesCommandsOptionsKeysAndInstalledNames) {
    tool_test::MakeFolders(folders.UserSettings());
    tool_test::CopyFile(Sample("Screen Slides"),
                        folders.UserSettings() + "/Screen Slides.joboptions");
    Copy("Screen Slides");

    const std::vector<Row> rows = {
        {"pdfsettings sh", "pdfsettings show ", {"show"}},
        {"pdfsettings ",
         "pdfsettings ",
         {"dir", "list", "show", "fmt", "check", "set", "unset", "new", "diff", "schema", "edit",
          "help"}},
        {"pdfsettings --co", "pdfsettings --color ", {"--color"}},
        {"pdfsettings --color al", "pdfsettings --color always ", {"always"}},
        {"pdfsettings help dif", "pdfsettings help diff ", {"diff"}},
        {"pdfsettings check --st", "pdfsettings check --strict ", {"--strict"}},
        {"pdfsettings fmt -", "pdfsettings fmt -", {"-o", "-i", "--check"}},
        // A key to set is followed by its '=' and no blank.
        {"pdfsettings set f.joboptions ColorImageResol",
         "pdfsettings set f.joboptions ColorImageResolution=",
         {"ColorImageResolution"}},
        {"pdfsettings unset f.joboptions MaxSubs",
         "pdfsettings unset f.joboptions MaxSubsetPct ",
         {"MaxSubsetPct"}},
        {"pdfsettings schema MaxSubs", "pdfsettings schema MaxSubsetPct ", {"MaxSubsetPct"}},
        {"pdfsettings schema Color",
         "pdfsettings schema Color",
         {"ColorImageResolution", "ColorImageDict", "ColorConversionStrategy"}},
        // Installed names beside files, quoted as the shell needs them.
        {"pdfsettings show Scre", "pdfsettings show Screen\\ Slides ", {"Screen\\ Slides"}},
        {"pdfsettings diff Screen\\ Slides Scr",
         "pdfsettings diff Screen\\ Slides Screen\\ Slides ",
         {"Screen\\ Slides"}},
        {"pdfsettings check " + Work() + "/Scr",
         "pdfsettings check " + Work() + "/Screen\\ Slides.joboptions ",
         {}},
    };
    ExpectCompletions(rows, true);
}

// The helpers ask the tool that the line names, here by a path below the
// home folder with a blank in it, and no pdfsettings on PATH.
TEST_F(ZshCompletion, AsksTheToolTheLineNames) {
    tool_test::MakeFolders(folders.UserSettings());
    tool_test::CopyFile(Sample("Screen Slides"),
                        folders.UserSettings() + "/Screen Slides.joboptions");
    tool_test::MakeFolders(folders.Root() + "/home");
    const std::string tool = PDFSETTINGS_TOOL_PATH;
    ASSERT_EQ(::symlink(tool.substr(0, tool.rfind('/')).c_str(),
                        (folders.Root() + "/home/my tools").c_str()),
              0);
    ExpectCompletions({{"~/my\\ tools/pdfsettings schema MaxSubs",
                        "~/my\\ tools/pdfsettings schema MaxSubsetPct ",
                        {"MaxSubsetPct"}},
                       {"~/my\\ tools/pdfsettings show Scre",
                        "~/my\\ tools/pdfsettings show Screen\\ Slides ",
                        {"Screen\\ Slides"}}},
                      false);
}

}  // namespace
