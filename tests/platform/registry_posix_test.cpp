// What only the POSIX layer's registry does: the registration files are read
// again when a root is opened while an open key keeps the view it was opened
// with, and a file that cannot be read is left out (Windows' registry is
// live, and imports its files once).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/platform_faults_posix.h"
#include "registry_fixture.h"

namespace {

using platform_test::kSuccess;
using platform_test::Registry;

TEST_F(Registry, OpeningARootReadsTheFilesAgainAnOpenKeyKeepsItsView) {
    env.WriteUserRegistration("a.reg",
                              "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Orlix\\PDF Settings]\n"
                              "@=\"/first\"\n");
    HKEY before = Open(HKEY_CURRENT_USER, "Software\\Orlix\\PDF Settings");
    env.WriteUserRegistration("a.reg",
                              "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Orlix\\PDF Settings]\n"
                              "@=\"/second\"\n");
    HKEY after = Open(HKEY_CURRENT_USER, "Software\\Orlix\\PDF Settings");
    char data[32] = {};
    DWORD size = sizeof data;
    RegQueryValueExA(before, "", nullptr, nullptr, reinterpret_cast<LPBYTE>(data), &size);
    EXPECT_STREQ(data, "/first");
    size = sizeof data;
    RegQueryValueExA(after, "", nullptr, nullptr, reinterpret_cast<LPBYTE>(data), &size);
    EXPECT_STREQ(data, "/second");
    EXPECT_EQ(OpenStatus(HKEY_LOCAL_MACHINE, "Software\\Orlix\\PDF Settings"), ERROR_FILE_NOT_FOUND)
        << "the user's files make only the user's root";
}

TEST_F(Registry, FilesThatCannotBeReadAreLeftOut) {
    env.CopyCommonRegistration("not_registration.reg", "05-no-header.reg");
    env.CopyCommonRegistration("override_base.reg", "20-base.reg");
    std::filesystem::create_directories(env.CommonRegistryFolder() + "/30-folder.reg");
    // Neither a FIFO, which no one writes, nor a device is read.
    ASSERT_EQ(mkfifo((env.CommonRegistryFolder() + "/31-fifo.reg").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", env.CommonRegistryFolder() + "/32-device.reg");
    // In name order: 05-no-header.reg, 20-base.reg, 30-folder.reg, 31-fifo.reg,
    // 32-device.reg, kinds_v5.reg.
    struct Disarm {
        ~Disarm() { platform_faults::Clear(); }
    } disarm;
    platform_faults::FailNth(platform_faults::Kind::RegistryFile, 2);
    HKEY orlix = Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orlix");
    EXPECT_EQ(platform_faults::Fired(platform_faults::Kind::RegistryFile), 1);
    EXPECT_EQ(OpenStatus(orlix, "Layered"), ERROR_FILE_NOT_FOUND) << "20-base.reg was not read";
    EXPECT_EQ(OpenStatus(orlix, "Kinds"), kSuccess) << "the files after it still count";
    EXPECT_EQ(OpenStatus(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orlix\\Layered"), kSuccess)
        << "read again, without the fault";
}

}  // namespace
