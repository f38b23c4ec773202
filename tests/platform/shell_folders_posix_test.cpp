// SHGetFolderPathW over the XDG folders (POSIX only): which variable names which folder,
// what is ignored, and what the creation flag does.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "common/temp_config_env.h"
#include "wide_paths.h"

using platform_test::Wide;
using test_support::WideString;

namespace {

class ShellFolders : public ::testing::Test {
protected:
    // The folder answered, or "error" with the code.
    static WideString Folder(int csidl) {
        WCHAR path[MAX_PATH];
        const HRESULT result = SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
        if (result != S_OK) return PLATFORM_TEXT("error");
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
    test_support::SetEnvironment("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(Folder(CSIDL_APPDATA), Wide(env.Home() + "/.config"));
    test_support::SetEnvironment("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(Folder(CSIDL_APPDATA), Wide(env.Home() + "/.config")) << "relative paths ignored";
    test_support::SetEnvironment("XDG_CONFIG_HOME", (env.UserConfig() + "//").c_str());
    EXPECT_EQ(Folder(CSIDL_APPDATA), Wide(env.UserConfig())) << "no trailing separator";
}

TEST_F(ShellFolders, CommonFolderIsTheFirstXdgConfigDirThatHoldsTheSettings) {
    const std::string second = env.Root() + "/second";
    const std::string third = env.Root() + "/third";
    for (const std::string& entry : {second, third}) {
        std::filesystem::create_directories(entry + "/Orlix/Orlix PDF/Settings");
    }
    // A folder named like the settings folder that is a file does not count.
    std::filesystem::create_directories(env.Root() + "/first/Orlix/Orlix PDF");
    platform_test::MakeFile(env.Root() + "/first/Orlix/Orlix PDF/Settings");
    struct Case {
        const char* name;
        std::string list;
        WideString expected;
    };
    const Case cases[] = {
        {"the first entry has no settings", env.Root() + "/missing:" + second + ":" + third,
         Wide(second)},
        {"empty and relative entries are passed over",
         "::relative/xdg:" + env.Root() + "/first:" + third, Wide(third)},
        {"a trailing separator", env.Root() + ":" + second + "//", Wide(second)},
        {"no entry has settings: the first absolute one",
         "relative:" + env.Root() + "/missing:" + env.Root() + "/first",
         Wide(env.Root() + "/missing")},
        {"no absolute entry", ":relative:", PLATFORM_TEXT("/etc/xdg")},
        {"an empty list", "", PLATFORM_TEXT("/etc/xdg")},
    };
    for (const Case& c : cases) {
        test_support::SetEnvironment("XDG_CONFIG_DIRS", c.list.c_str());
        EXPECT_EQ(Folder(CSIDL_COMMON_APPDATA), c.expected) << c.name;
    }
    test_support::SetEnvironment("XDG_CONFIG_DIRS", nullptr);
    EXPECT_EQ(Folder(CSIDL_COMMON_APPDATA), PLATFORM_TEXT("/etc/xdg"));
}

TEST_F(ShellFolders, AFolderThatCannotBeMadeIsStillAnswered) {
    platform_test::MakeFile(env.Root() + "/plain-file");
    const std::string impossible = env.Root() + "/plain-file/config";
    test_support::SetEnvironment("XDG_CONFIG_HOME", impossible.c_str());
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
