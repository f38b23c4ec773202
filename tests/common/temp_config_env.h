// A private configuration for one test: a fresh temporary folder with HOME,
// XDG_CONFIG_HOME and XDG_CONFIG_DIRS pointing into it, helpers that write
// registration files into the user's and the common registry folders, and
// everything restored and removed afterwards.
//
// Where the system fixes the application-data folders (Windows), the test's
// files go to the system's own folders and its registration files into the
// system registry (test_platform.h); the Orlix folders and registry keys it
// made are removed afterwards. Tests that share those run one at a time.
//
//   test_support::TempConfigEnv env;               // as a member of the fixture
//   env.WriteUserRegistration("10-folders.reg", "REGEDIT4\n[HKEY_CURRENT_USER\\...]\n");
//   env.CopyCommonRegistration("admin.reg");     // from tests/data/registry
//   std::string folder = env.UserSettingsFolder();
#ifndef PDFSETTINGS_TESTS_COMMON_TEMP_CONFIG_ENV_H
#define PDFSETTINGS_TESTS_COMMON_TEMP_CONFIG_ENV_H

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

#include "common/test_platform.h"
#include "platform/win_api.h"

namespace test_support {

class TempConfigEnv {
public:
    TempConfigEnv() {
        for (size_t i = 0; i < kVariables; ++i) {
            const char* value = std::getenv(kNames[i]);
            if (value != nullptr) saved_[i] = std::string(value);
        }
        const std::filesystem::path temp = std::filesystem::temp_directory_path();
        const std::string stem = "pdfsettings-test-" + std::to_string(CurrentProcessId()) + "-";
        for (int attempt = 0; root_.empty() && attempt < 1000; ++attempt) {
            std::error_code failed;
            const std::filesystem::path folder = temp / (stem + std::to_string(attempt));
            if (std::filesystem::create_directory(folder, failed)) root_ = folder.string();
        }
        if (root_.empty()) {
            ADD_FAILURE() << "no temporary folder";
            return;
        }
        std::filesystem::create_directories(Home());
        if (const std::optional<ConfigFolders> system = SystemConfigFolders()) {
            user_ = system->user;
            common_ = system->common;
            userOrlixExisted_ = std::filesystem::exists(user_ + Separator() + "Orlix");
            commonOrlixExisted_ = std::filesystem::exists(common_ + Separator() + "Orlix");
            return;
        }
        user_ = root_ + "/config";
        common_ = root_ + "/xdg";
        SetEnvironment("HOME", Home().c_str());
        SetEnvironment("XDG_CONFIG_HOME", UserConfig().c_str());
        // Two entries: only the first is the common folder.
        SetEnvironment("XDG_CONFIG_DIRS", (CommonConfig() + ":" + root_ + "/xdg-second").c_str());
    }
    ~TempConfigEnv() {
        for (size_t i = 0; i < kVariables; ++i) {
            SetEnvironment(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
        }
        RemoveRegistrations();
        if (!userOrlixExisted_ && !user_.empty()) RemoveTree(user_ + Separator() + "Orlix");
        if (!commonOrlixExisted_ && !common_.empty()) RemoveTree(common_ + Separator() + "Orlix");
        if (!root_.empty()) RemoveTree(root_);
    }
    TempConfigEnv(const TempConfigEnv&) = delete;
    TempConfigEnv& operator=(const TempConfigEnv&) = delete;

    const std::string& Root() const { return root_; }
    std::string Home() const { return root_ + "/home"; }
    const std::string& UserConfig() const { return user_; }
    const std::string& CommonConfig() const { return common_; }
    std::string UserRegistryFolder() const { return Below(UserConfig(), "Orlix/registry"); }
    std::string CommonRegistryFolder() const { return Below(CommonConfig(), "Orlix/registry"); }
    std::string UserSettingsFolder() const {
        return Below(UserConfig(), "Orlix/Orlix PDF/Settings");
    }
    std::string SharedSettingsFolder() const {
        return Below(CommonConfig(), "Orlix/Orlix PDF/Settings");
    }

    // The system's path separator, as the component joins paths with it.
    static std::string Separator() { return std::string(1, static_cast<char>(kPathSeparator)); }
    // folder, then the '/'-separated names, joined by the system's separator.
    static std::string Below(const std::string& folder, std::string names) {
        for (char& c : names) {
            if (c == '/') c = static_cast<char>(kPathSeparator);
        }
        return folder + Separator() + names;
    }

    // Writes bytes as a registration file of that name (HKEY_CURRENT_USER).
    void WriteUserRegistration(const std::string& name, const std::string& bytes) const {
        WriteFile(UserRegistryFolder() + Separator() + name, bytes);
        SyncRegistrations(UserRegistryFolder(), RegistryHive::kCurrentUser);
    }
    // The same for HKEY_LOCAL_MACHINE.
    void WriteCommonRegistration(const std::string& name, const std::string& bytes) const {
        WriteFile(CommonRegistryFolder() + Separator() + name, bytes);
        SyncRegistrations(CommonRegistryFolder(), RegistryHive::kLocalMachine);
    }
    // Removes the common registration file of that name; true when it was there.
    bool RemoveCommonRegistration(const std::string& name) const {
        std::error_code failed;
        const bool removed = std::filesystem::remove(
            std::filesystem::u8path(CommonRegistryFolder() + Separator() + name), failed);
        SyncRegistrations(CommonRegistryFolder(), RegistryHive::kLocalMachine);
        return removed;
    }
    // Renames a common registration file, which moves it in the name order.
    void RenameCommonRegistration(const std::string& from, const std::string& to) const {
        std::filesystem::rename(
            std::filesystem::u8path(CommonRegistryFolder() + Separator() + from),
            std::filesystem::u8path(CommonRegistryFolder() + Separator() + to));
        SyncRegistrations(CommonRegistryFolder(), RegistryHive::kLocalMachine);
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
        const std::filesystem::path file = std::filesystem::u8path(path);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(out.good()) << "cannot write " << path;
    }

private:
    static constexpr size_t kVariables = 3;
    static constexpr const char* kNames[kVariables] = {"HOME", "XDG_CONFIG_HOME",
                                                       "XDG_CONFIG_DIRS"};
    std::string root_;
    std::string user_;
    std::string common_;
    bool userOrlixExisted_ = false;
    bool commonOrlixExisted_ = false;
    std::optional<std::string> saved_[kVariables];
};

}  // namespace test_support

#endif
