// Saves into a user's folder that turns against the editor: a disk that is
// full, and a file that another file took the place of after it was opened.
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "editor_fixture.h"

namespace {

using nlohmann::json;

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The user's settings folder on a file system of 64 KiB, mounted in a mount
// namespace of this test's own, so that nothing outside it sees the mount.
class FullDisk : public EditorTest {
protected:
    void SetUp() override {
        if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0 ||
            mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            GTEST_SKIP() << "a small file system of its own needs root (CI runs as root)";
        }
        tool_test::MakeFolders(folders.UserSettings());
        ASSERT_EQ(mount("tmpfs", folders.UserSettings().c_str(), "tmpfs", 0, "size=64k"), 0);
        mounted = true;
        EditorTest::SetUp();
    }
    void TearDown() override {
        EditorTest::TearDown();
        if (mounted) umount2(folders.UserSettings().c_str(), MNT_DETACH);
    }
    // Takes what room is left.
    void Fill() {
        const std::string filler = folders.UserSettings() + "/filler";
        std::FILE* file = std::fopen(filler.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), file) == block.size() &&
               std::fflush(file) == 0) {
        }
        std::fclose(file);
    }
    bool mounted = false;
};

TEST_F(FullDisk, SavesNothingAndSaysWhy) {
    ASSERT_EQ(Get("/api/settings/" + ids["Mine"]).first, 200);
    Fill();
    const std::string before = tool_test::ReadFile(UserFile("Mine"));
    const auto names = Names(folders.UserSettings());

    const json change = {{"id", ids["Mine"]}, {"changes", {{"ColorImageResolution", 120}}}};
    const auto saved = Post("/api/save", change);
    EXPECT_EQ(saved.first, 500);
    const std::string error = saved.second.value("error", "");
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    EXPECT_NE(error.find("nothing was written"), std::string::npos) << error;
    const auto made = Post("/api/new", {{"name", "Fresh"}});
    EXPECT_EQ(made.first, 500);
    EXPECT_NE(made.second.value("error", "").find("No space left on device"), std::string::npos)
        << made.second;

    EXPECT_EQ(tool_test::ReadFile(UserFile("Mine")), before);
    EXPECT_EQ(Names(folders.UserSettings()), names);
    std::filesystem::remove(folders.UserSettings() + "/filler");
    EXPECT_EQ(Post("/api/save", change).first, 200);
}

using ReplacedFile = EditorTest;

// The file opened was moved away and a link to a file elsewhere with the
// very same bytes put in its place: a save would go through the link to the
// other file, so it is refused as a change on disk, and nothing is written.
TEST_F(ReplacedFile, IsNotSavedThroughALinkPutInItsPlace) {
    ASSERT_EQ(Get("/api/settings/" + ids["Mine"]).first, 200);
    const std::string elsewhere = folders.Root() + "/elsewhere.joboptions";
    tool_test::CopyFile(UserFile("Mine"), elsewhere);
    const std::string moved = folders.Root() + "/moved.joboptions";
    std::filesystem::rename(UserFile("Mine"), moved);
    std::filesystem::create_symlink(elsewhere, UserFile("Mine"));
    const std::string bytes = tool_test::ReadFile(elsewhere);

    const json change = {{"id", ids["Mine"]}, {"changes", {{"ColorImageResolution", 120}}}};
    const auto refused = Post("/api/save", change);
    EXPECT_EQ(refused.first, 409) << refused.second;
    EXPECT_EQ(refused.second["reason"], "changed");
    EXPECT_EQ(tool_test::ReadFile(elsewhere), bytes);

    // The opened file back in its place is the opened file again.
    std::filesystem::remove(UserFile("Mine"));
    std::filesystem::rename(moved, UserFile("Mine"));
    EXPECT_EQ(Post("/api/save", change).first, 200);
    EXPECT_EQ(tool_test::ReadFile(elsewhere), bytes);
}

}  // namespace
