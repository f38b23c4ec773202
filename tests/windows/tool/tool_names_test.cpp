// Installed settings names stand for their files on Windows too, found
// through the system's own folders: the user's settings folder is below the
// user's application data. The test adds a file of a name of its own there
// and removes it, and the folders it made, afterwards.
#include <filesystem>

#include "tool_fixture.h"

namespace {

namespace fs = std::filesystem;
using windows_tool::Outcome;

class InstalledNames : public WindowsTool {
protected:
    void SetUp() override {
        const std::optional<test_support::ConfigFolders> system =
            test_support::SystemConfigFolders();
        ASSERT_TRUE(system.has_value());
        ASSERT_FALSE(system->user.empty());
        orlix_ = system->user + "\\Orlix";
        madeOrlix_ = !fs::exists(fs::u8path(orlix_));
        user_ = orlix_ + "\\Orlix PDF\\Settings";
        fs::create_directories(fs::u8path(user_));
        name_ = "wine-rows-" + std::to_string(test_support::CurrentProcessId()) +
                " Folien \xC3\xA4\xE2\x82\xAC\xCE\xA9";
        file_ = user_ + "\\" + name_ + ".joboptions";
        WriteFile(file_, ReadFile(Sample("Screen Slides")));
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove(fs::u8path(file_), ignored);
        if (madeOrlix_) test_support::RemoveTree(orlix_);
    }

    std::string orlix_;
    bool madeOrlix_ = false;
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
    const std::string near = name_.substr(0, name_.size() - 1);
    const Outcome missing = Tool({"show", near});
    EXPECT_EQ(missing.status, 2u);
    EXPECT_NE(missing.err.find("(did you mean " + name_ + "?)"), std::string::npos) << missing.err;
}

}  // namespace
