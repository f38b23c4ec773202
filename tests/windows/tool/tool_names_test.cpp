// Installed settings names stand for their files on Windows too, found
// through the system's own folders: the user's settings folder is below the
// user's application data. The test adds a file of a name of its own there
// and removes it, and the folders it made, afterwards.
#include <filesystem>

#include "common/temp_config_env.h"
#include "tool_fixture.h"

namespace {

namespace fs = std::filesystem;
using windows_tool::Outcome;

class InstalledNames : public WindowsTool {
protected:
    void SetUp() override {
        user_ = env_.UserSettingsFolder();
        fs::create_directories(fs::u8path(user_));
        name_ = "wine-rows-" + std::to_string(test_support::CurrentProcessId()) +
                " Folien \xC3\xA4\xE2\x82\xAC\xCE\xA9";
        file_ = user_ + "\\" + name_ + ".joboptions";
        WriteFile(file_, ReadFile(Sample("Screen Slides")));
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove(fs::u8path(file_), ignored);
    }

    // The user's and the shared Orlix folders that the runs make (the tool
    // makes the shared settings folder as well) go again afterwards: later
    // tests take a folder that is there for one they must leave alone.
    test_support::TempConfigEnv env_;
    std::string user_;
    std::string name_;
    std::string file_;
};

TEST_F(InstalledNames, StandForTheirFilesInTheUsersFolder) {
    EXPECT_EQ(Tool({"dir"}).out, user_ + "\n");
    const Outcome listed = Tool({"list"});
    EXPECT_EQ(listed.status, 0u) << listed.err;
    EXPECT_NE(listed.out.find(file_), std::string::npos) << listed.out;
    EXPECT_NE(Tool({"list", "--names"}).out.find(name_ + "\n"), std::string::npos);

    const Outcome shown = Tool({"show", name_});
    EXPECT_EQ(shown.status, 0u) << shown.err;
    EXPECT_EQ(shown.out, Tool({"show", file_}).out);
    EXPECT_EQ(Tool({"check", name_}).out, name_ + ": valid\n");
    const Outcome set = Tool({"set", name_, "EndPage=4"});
    EXPECT_EQ(set.status, 0u) << set.err;
    EXPECT_NE(ReadFile(file_).find("  /EndPage 4\r\n"), std::string::npos);

    // An unknown name names the installed ones nearest to it.
    const std::string nearName = name_.substr(0, name_.size() - 1);
    const Outcome missing = Tool({"show", nearName});
    EXPECT_EQ(missing.status, 2u);
    EXPECT_NE(missing.err.find("(did you mean " + name_ + "?)"), std::string::npos) << missing.err;
}

}  // namespace
