// What the settings list owes to the POSIX layer's own rules: the permission
// bits that make a file writable, its fault hook for folder searches, and the
// XDG folder list.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/test_platform.h"
#include "listing_fixture.h"
#include "platform/platform_faults_posix.h"

namespace catalogue_test {
namespace {

using SettingsListPosix = ListingTest;

TEST_F(SettingsListPosix, AnyWriteBitMakesAFileWritable) {
    const std::pair<const char*, int> cases[] = {
        {"GroupWrites", 0464}, {"OthersWrite", 0446}, {"NoneWrites", 0555}};
    for (const auto& [name, mode] : cases) {
        WriteSettingsFile(UserFolder(), std::string(name) + ".joboptions", {},
                          static_cast<std::filesystem::perms>(mode));
    }
    std::map<std::string, double> readOnly;
    for (const Entry& entry : EntriesOf(List())) readOnly[entry.name] = entry.readOnly;
    EXPECT_EQ(readOnly, (std::map<std::string, double>{
                            {"GroupWrites", 0}, {"OthersWrite", 0}, {"NoneWrites", 1}}));
}

TEST_F(SettingsListPosix, ASearchThatFailsEndsOnlyItsFolder) {
    WriteSettingsFile(SharedFolder(), "Standard.joboptions");
    WriteSettingsFile(UserFolder(), "My Settings.joboptions");
    WriteSettingsFile(UserFolder(), "Press Quality.joboptions");
    const std::vector<Entry> full = EntriesOf(List());
    ASSERT_EQ(full.size(), 3u);
    // The searches: FindFirstFileW and one FindNextFileW in the shared folder
    // (one file), then FindFirstFileW and FindNextFileW calls in the user's.
    // The shared folder's search cannot start: the user's folder is still listed.
    platform_faults::FailNth(platform_faults::Kind::Search, 1);
    const std::vector<Entry> withoutShared = EntriesOf(List());
    platform_faults::Clear();
    EXPECT_EQ(withoutShared, std::vector<Entry>(full.begin() + 1, full.end()));
    // The user's folder ends after its first file.
    platform_faults::FailNth(platform_faults::Kind::Search, 4);
    const std::vector<Entry> cut = EntriesOf(List());
    platform_faults::Clear();
    EXPECT_EQ(cut, std::vector<Entry>(full.begin(), full.begin() + 2));
}

// A desktop session puts folders of its own before the system's: the shared
// settings and the administrator's registration files are each found in the
// first entry that holds them, which need not be the same one.
TEST_F(SettingsListPosix, SharedSettingsAndAdminRegistryComeFromTheFirstXdgEntryHoldingThem) {
    WriteSettingsFile(SharedFolder(), "Standard.joboptions");
    WriteSettingsFile(UserFolder(), "Press Quality.joboptions");
    const std::string admin = env.Root() + "/admin";
    test_support::TempConfigEnv::WriteFile(
        admin + "/Orlix/registry/admin.reg",
        test_support::TempConfigEnv::Fixture("list_showhide_rows.reg"));
    const std::string list = env.Root() + "/session::relative:" + env.CommonConfig() + ":" + admin +
                             ":" + env.Root() + "/later";
    test_support::SetEnvironment("XDG_CONFIG_DIRS", list.c_str());
    EXPECT_EQ(EntriesOf(List()),
              (std::vector<Entry>{EntryOf(SharedFolder(), "Standard.joboptions", 1, {},
                                          "Webbery=0 Linbrook=0 Folion=1 Rastel=0"),
                                  EntryOf(UserFolder(), "Press Quality.joboptions", 0, {},
                                          "Webbery=0 Linbrook=1")}));
}

}  // namespace
}  // namespace catalogue_test
