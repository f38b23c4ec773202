// The default settings folders, making a folder path, and file time stamps.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/file_mgmt_util.h"
#include "catalogue_fixture.h"
#include "common/test_platform.h"

using catalogue_test::Text;
using catalogue_test::Utf8;
using PDFSettingsImpl::FileMgmtUtil;
using PDFSettingsImpl::TimeStamp;
using test_support::TempConfigEnv;

namespace {

class SettingsFolders : public catalogue_test::CatalogueTest {
protected:
    static std::string Below(const std::string& folder, const std::string& names) {
        return TempConfigEnv::Below(folder, names);
    }
};

TEST_F(SettingsFolders, DefaultFoldersLieBelowTheApplicationDataFolders) {
    EXPECT_EQ(Utf8(FileMgmtUtil::GetDefaultDirectory(PDFSettingsImpl::kUserSettingsDirectory)),
              env.UserSettingsFolder());
    EXPECT_EQ(Utf8(FileMgmtUtil::GetDefaultDirectory(PDFSettingsImpl::kSharedSettingsDirectory)),
              env.SharedSettingsFolder());
    EXPECT_TRUE(std::filesystem::is_directory(env.UserConfig())) << "the shell folder is made";
    EXPECT_FALSE(std::filesystem::exists(env.UserSettingsFolder())) << "the path below is not";
}

TEST_F(SettingsFolders, UnknownTypeIsACatalogueError) {
    const test_support::Raised unknown =
        test_support::RaisedBy([] { FileMgmtUtil::GetDefaultDirectory(2); });
    EXPECT_EQ(unknown.text, "Internal error: Unknown directory type");
    EXPECT_EQ(unknown.number, 7);
}

TEST_F(SettingsFolders, CreateDirectoryPathMakesEveryMissingFolder) {
    const std::string deep = Below(env.Root(), "a/b c/Grüße");
    EXPECT_TRUE(FileMgmtUtil::CreateDirectoryPath(Text(deep)));
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::u8path(deep)));
    EXPECT_TRUE(FileMgmtUtil::CreateDirectoryPath(Text(deep))) << "already there";
    const std::string trailing = Below(env.Root(), "t/u/");
    EXPECT_TRUE(FileMgmtUtil::CreateDirectoryPath(Text(trailing)));
    EXPECT_TRUE(std::filesystem::is_directory(trailing));
    EXPECT_FALSE(FileMgmtUtil::CreateDirectoryPath(PDFSettingsImpl::SharedText()));
    EXPECT_TRUE(FileMgmtUtil::CreateDirectoryPath(Text("no-separator-at-all")))
        << "a path without a separator is left alone";
    EXPECT_FALSE(std::filesystem::exists("no-separator-at-all"));
}

TEST_F(SettingsFolders, AFolderThatCannotBeMadeAnswersFalse) {
    const std::string file = Below(env.Root(), "plain-file");
    test_support::TempConfigEnv::WriteFile(file, "x");
    EXPECT_FALSE(FileMgmtUtil::CreateDirectoryPath(Text(Below(file, "below/deeper"))));
    EXPECT_FALSE(std::filesystem::exists(Below(file, "below")));
}

std::vector<uint8_t> BytesOf(const TimeStamp& stamp) {
    return std::vector<uint8_t>(stamp.Bytes(), stamp.Bytes() + stamp.Length());
}

TEST_F(SettingsFolders, TimeStampIsTheLastWriteFileTimeLowHalfFirst) {
    const std::string path = Below(env.Root(), "Standard.joboptions");
    test_support::TempConfigEnv::WriteFile(path, "<< >> settarvekparams");
    // 2026-12-22T13:51:59.123456789Z is 134424211191234567 intervals of 100 ns
    // since 1601 (the last 89 ns cut): 0x01DD921B_9D440007.
    ASSERT_TRUE(test_support::SetModificationTime(path, 1797947519, 123456789));
    const TimeStamp stamp = FileMgmtUtil::GetTimeStamp(Text(path));
    ASSERT_EQ(stamp.Length(), 8u);
    EXPECT_EQ(BytesOf(stamp),
              (std::vector<uint8_t>{0x07, 0x00, 0x44, 0x9D, 0x1B, 0x92, 0xDD, 0x01}));
    EXPECT_TRUE(stamp.SameAs(stamp));
    EXPECT_TRUE(stamp.SameAs(FileMgmtUtil::GetTimeStamp(Text(path))));

    test_support::TempConfigEnv::WriteFile(path, "<< /Changed true >> settarvekparams");
    const TimeStamp rewritten = FileMgmtUtil::GetTimeStamp(Text(path));
    EXPECT_FALSE(rewritten.SameAs(stamp)) << "rewriting the file moves its time stamp";
    EXPECT_FALSE(rewritten.SameAs(TimeStamp())) << "lengths differ";
}

TEST_F(SettingsFolders, TimeStampOfNoFileIsAnErrorAndAllocatesNothing) {
    const int64_t blocks = kovhost::GetBooks().memoryBlocks;
    const test_support::Raised raised = test_support::RaisedBy(
        [&] { FileMgmtUtil::GetTimeStamp(Text(Below(env.Root(), "absent.joboptions"))); });
    EXPECT_EQ(raised.text, "FileMgmtUtil::GetTimeStamp Invalid searchHandle");
    EXPECT_EQ(raised.number, 7);
    EXPECT_EQ(kovhost::GetBooks().memoryBlocks, blocks);
}

TEST_F(SettingsFolders, TimeStampOwnsItsBlockThroughMoves) {
    const std::string path = Below(env.Root(), "a");
    test_support::TempConfigEnv::WriteFile(path, "x");
    const int64_t blocks = kovhost::GetBooks().memoryBlocks;
    {
        TimeStamp first = FileMgmtUtil::GetTimeStamp(Text(path));
        TimeStamp second = std::move(first);
        // A moved-from stamp is empty and can be assigned again.
        EXPECT_TRUE(first.IsEmpty());  // NOLINT(bugprone-use-after-move)
        first = std::move(second);
        EXPECT_EQ(kovhost::GetBooks().memoryBlocks, blocks + 1);
        kovhost::FailNth(kovhost::Fault::Alloc, 1);
        EXPECT_EQ(test_support::RaisedBy([&] { FileMgmtUtil::GetTimeStamp(Text(path)); }).text,
                  "bad allocation");
    }
    EXPECT_EQ(kovhost::GetBooks().memoryBlocks, blocks);
}

}  // namespace
