// SHGetFolderPathW over the XDG folders: which variable names which folder,
// what is ignored, and what the creation flag does.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "common/temp_config_env.h"
#include "wide_paths.h"

using platform_test::Wide;

namespace {

class ShellFolders : public ::testing::Test {
protected:
    // The folder answered, or "error" with the code.
    static std::u16string Folder(int csidl) {
        WCHAR path[MAX_PATH];
        const HRESULT result = SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
        if (result != S_OK) return u"error";
        return path;
    }

    test_support::TempConfigEnv env;
};

TEST_F(ShellFolders, UserFolderIsXdgConfigHomeMadeOnDemand) {
    ASSERT_FALSE(std::filesystem::exists(env.UserConfig()));
    EXPECT_EQ(Folder(CSIDL_APPDATA), Wide(env.UserConfig()));
    EXPECT_FALSE(std::filesystem::exists(env.UserConfig())) << "no flag, nothing made";
    EXPECT_EQ(Folder(CSIDL_APPDATA | CSIDL_FLAG_CREATE), Wide(env.UserConfig()));
    EXPECT_TRUE(std::filesystem::is_directory(env.UserConfig()));
}

TEST_F(ShellFolders, UserFolderFallsBackToHomeConfig) {
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Folder(CSIDL_APPDATA), Wide(env.Home() + "/.config"));
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(Folder(CSIDL_APPDATA), Wide(env.Home() + "/.config")) << "relative paths ignored";
    setenv("XDG_CONFIG_HOME", (env.UserConfig() + "//").c_str(), 1);
    EXPECT_EQ(Folder(CSIDL_APPDATA), Wide(env.UserConfig())) << "no trailing separator";
}

TEST_F(ShellFolders, CommonFolderIsTheFirstXdgConfigDir) {
    EXPECT_EQ(Folder(CSIDL_COMMON_APPDATA), Wide(env.CommonConfig()));
    setenv("XDG_CONFIG_DIRS", (":relative:" + env.Root() + "/third").c_str(), 1);
    EXPECT_EQ(Folder(CSIDL_COMMON_APPDATA), Wide(env.Root() + "/third"))
        << "empty and relative entries are skipped";
    unsetenv("XDG_CONFIG_DIRS");
    EXPECT_EQ(Folder(CSIDL_COMMON_APPDATA), u"/etc/xdg");
}

TEST_F(ShellFolders, AFolderThatCannotBeMadeIsStillAnswered) {
    platform_test::MakeFile(env.Root() + "/plain-file");
    const std::string impossible = env.Root() + "/plain-file/config";
    setenv("XDG_CONFIG_HOME", impossible.c_str(), 1);
    EXPECT_EQ(Folder(CSIDL_APPDATA | CSIDL_FLAG_CREATE), Wide(impossible));
    EXPECT_FALSE(std::filesystem::exists(impossible));
}

TEST_F(ShellFolders, UnknownFoldersAreInvalidArguments) {
    WCHAR path[MAX_PATH];
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x0005, nullptr, SHGFP_TYPE_CURRENT, path), E_INVALIDARG);
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, nullptr),
              E_INVALIDARG);
}

}  // namespace
