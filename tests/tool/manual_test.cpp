// The manual page and the bash completion that are installed with the tool:
// the page has a section for every command and reads without warnings, and
// the completion offers commands, keys and installed names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "tool_fixture.h"

namespace {

using tool_test::Outcome;

const std::vector<std::string> kCommands = {"dir",   "list", "show", "fmt",    "check", "set",
                                            "unset", "new",  "diff", "schema", "edit",  "help"};

std::string Share(const std::string& name) {
    return std::string(PDFSETTINGS_TOOL_SHARE) + "/" + name;
}

class Manual : public ToolEndToEnd {
protected:
    // What the bash completion offers for a command line whose last word is
    // being completed, one offer a line; the tool as the line's first word
    // is written, quoting included.
    std::string Complete(const std::vector<std::string>& words,
                         const std::string& toolWord = "'" PDFSETTINGS_TOOL_PATH "'") {
        std::string array = toolWord;
        for (const std::string& word : words) array += " '" + word + "'";
        const std::string script = "source '" + Share("pdfsettings.bash") + "'; COMP_WORDS=(" +
                                   array + "); COMP_CWORD=" + std::to_string(words.size()) +
                                   "; _pdfsettings; printf '%s\\n' \"${COMPREPLY[@]}\"";
        tool_test::Invocation invocation = Prepared({});
        invocation.program = "/bin/bash";
        invocation.args = {"-c", script};
        const Outcome outcome = tool_test::Run(invocation);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        return outcome.out;
    }
};

TEST_F(Manual, HasASectionForEveryCommandAndReadsCleanly) {
    const std::string page = tool_test::ReadFile(Share("pdfsettings.1"));
    for (const std::string& command : kCommands) {
        EXPECT_NE(page.find(".SS \"" + command), std::string::npos) << command;
    }
    for (const char* section : {".SH \"EXIT STATUS\"", ".SH FILES", ".SH ENVIRONMENT"}) {
        EXPECT_NE(page.find(section), std::string::npos) << section;
    }
    tool_test::Invocation groff =
        Prepared({"-man", "-Tutf8", "-P-cbou", "-ww", Share("pdfsettings.1")});
    groff.program = "/usr/bin/groff";
    const Outcome rendered = tool_test::Run(groff);
    ASSERT_EQ(rendered.status, 0) << "groff (groff-base) is needed: " << rendered.err;
    EXPECT_EQ(rendered.err, "");
    EXPECT_NE(rendered.out.find("EXIT STATUS"), std::string::npos);
}

TEST_F(Manual, BashCompletesCommandsKeysAndInstalledNames) {
    EXPECT_EQ(Complete({"sh"}), "show\n");
    EXPECT_EQ(Complete({"un"}), "unset\n");
    EXPECT_EQ(Complete({"help", "dif"}), "diff\n");
    EXPECT_EQ(Complete({"--color", "al"}), "always\n");
    EXPECT_EQ(Complete({"set", "f.joboptions", "ColorImageResol"}), "ColorImageResolution=\n");
    EXPECT_EQ(Complete({"schema", "MaxSubs"}), "MaxSubsetPct\n");
    EXPECT_NE(Complete({"check", "--st"}).find("--strict\n"), std::string::npos);
    tool_test::MakeFolders(folders.UserSettings());
    tool_test::CopyFile(Sample("Screen Slides"),
                        folders.UserSettings() + "/Screen Slides.joboptions");
    EXPECT_EQ(Complete({"show", "Scre"}), "Screen Slides\n");
    EXPECT_EQ(Complete({"ed"}), "edit\n");
    EXPECT_EQ(Complete({"edit", "--port", "8080", "--no"}), "--no-browser\n");
    EXPECT_EQ(Complete({"edit", "Scre"}), "Screen Slides\n");
}

// A name is offered as it stands: one that reads as a command substitution
// is not run. The tool is the one the line names, here by a path below the
// home folder with an escaped blank in it.
TEST_F(Manual, BashRunsNothingOfANameAndAsksTheToolTheLineNames) {
    tool_test::MakeFolders(folders.UserSettings());
    const std::string name = "$(echo ran)x";
    tool_test::CopyFile(Sample("Screen Slides"),
                        folders.UserSettings() + "/" + name + ".joboptions");
    EXPECT_EQ(Complete({"show", "$"}), name + "\n");
    const std::string tool = PDFSETTINGS_TOOL_PATH;
    tool_test::MakeFolders(folders.Root() + "/home");
    ASSERT_EQ(::symlink(tool.substr(0, tool.rfind('/')).c_str(),
                        (folders.Root() + "/home/my tools").c_str()),
              0);
    EXPECT_EQ(Complete({"schema", "MaxSubs"}, "'~/my\\ tools/pdfsettings'"), "MaxSubsetPct\n");
}

}  // namespace
