// A private configuration for one test: a fresh temporary folder with HOME,
// XDG_CONFIG_HOME and XDG_CONFIG_DIRS pointing into it, helpers that write
// registration files into the user's and the common registry folders, and
// everything restored and removed afterwards.
//
//   test_support::TempConfigEnv env;               // as a member of the fixture
//   env.WriteUserRegistration("10-folders.reg", "REGEDIT4\n[HKEY_CURRENT_USER\\...]\n");
//   env.CopyCommonRegistration("admin.reg");     // from tests/data/registry
//   std::string folder = env.UserSettingsFolder();
#ifndef PDFSETTINGS_TESTS_COMMON_TEMP_CONFIG_ENV_H
#define PDFSETTINGS_TESTS_COMMON_TEMP_CONFIG_ENV_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace test_support {

class TempConfigEnv {
public:
    TempConfigEnv() {
        for (size_t i = 0; i < kVariables; ++i) {
            const char* value = std::getenv(kNames[i]);
            if (value != nullptr) saved_[i] = std::string(value);
        }
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pdfsettings-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "no temporary folder";
            return;
        }
        root_ = pattern;
        std::filesystem::create_directories(Home());
        setenv("HOME", Home().c_str(), 1);
        setenv("XDG_CONFIG_HOME", UserConfig().c_str(), 1);
        // Two entries: only the first is the common folder.
        setenv("XDG_CONFIG_DIRS", (CommonConfig() + ":" + root_ + "/xdg-second").c_str(), 1);
    }
    ~TempConfigEnv() {
        for (size_t i = 0; i < kVariables; ++i) {
            if (saved_[i]) {
                setenv(kNames[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
        if (!root_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(root_, ignored);
        }
    }
    TempConfigEnv(const TempConfigEnv&) = delete;
    TempConfigEnv& operator=(const TempConfigEnv&) = delete;

    const std::string& Root() const { return root_; }
    std::string Home() const { return root_ + "/home"; }
    std::string UserConfig() const { return root_ + "/config"; }
    std::string CommonConfig() const { return root_ + "/xdg"; }
    std::string UserRegistryFolder() const { return UserConfig() + "/Orlix/registry"; }
    std::string CommonRegistryFolder() const { return CommonConfig() + "/Orlix/registry"; }
    std::string UserSettingsFolder() const { return UserConfig() + "/Orlix/Orlix PDF/Settings"; }
    std::string SharedSettingsFolder() const {
        return CommonConfig() + "/Orlix/Orlix PDF/Settings";
    }

    // Writes bytes as a registration file of that name (HKEY_CURRENT_USER).
    void WriteUserRegistration(const std::string& name, const std::string& bytes) const {
        WriteFile(UserRegistryFolder() + "/" + name, bytes);
    }
    // The same for HKEY_LOCAL_MACHINE.
    void WriteCommonRegistration(const std::string& name, const std::string& bytes) const {
        WriteFile(CommonRegistryFolder() + "/" + name, bytes);
    }
    // Copies a fixture from tests/data/registry, under its own name or another.
    void CopyUserRegistration(const std::string& fixture, std::string as = "") const {
        WriteUserRegistration(as.empty() ? fixture : as, Fixture(fixture));
    }
    void CopyCommonRegistration(const std::string& fixture, std::string as = "") const {
        WriteCommonRegistration(as.empty() ? fixture : as, Fixture(fixture));
    }

    static std::string Fixture(const std::string& name) {
        const std::string path = std::string(PDFSETTINGS_TEST_DATA) + "/registry/" + name;
        std::ifstream in(path, std::ios::binary);
        EXPECT_TRUE(in.good()) << "no fixture " << path;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void WriteFile(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(out.good()) << "cannot write " << path;
    }

private:
    static constexpr size_t kVariables = 3;
    static constexpr const char* kNames[kVariables] = {"HOME", "XDG_CONFIG_HOME",
                                                       "XDG_CONFIG_DIRS"};
    std::string root_;
    std::optional<std::string> saved_[kVariables];
};

}  // namespace test_support

#endif
