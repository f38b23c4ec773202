// The settings list: one entry per settings file of the shared folder, then
// of the user's, each folder in the order its directory gives, no two
// entries of one name.
#include <map>
#include <string>
#include <vector>

#include "listing_fixture.h"

namespace catalogue_test {
namespace {

// The expected entries of a folder in the order its directory gives them;
// names without an expected entry are left out.
void AppendInDirectoryOrder(const std::string& folder, const std::map<std::string, Entry>& byName,
                            std::vector<Entry>& expected) {
    for (const std::string& name : DirectoryOrder(folder)) {
        const auto found = byName.find(name);
        if (found != byName.end()) expected.push_back(found->second);
    }
}

using SettingsList = ListingTest;

TEST_F(SettingsList, ListsBothFoldersWithOverridesAndShowHideRows) {
    const FileTime t1{1700000001, 100}, t2{1700000002, 999999999}, t3{1500000000, 0},
        t4{1600000000, 5}, t5{1234567890, 987654300};
    WriteSettingsFile(SharedFolder(), "Standard.joboptions", t1);
    WriteSettingsFile(SharedFolder(), "Press Quality.joboptions", t2);
    WriteSettingsFile(UserFolder(), "My Settings.joboptions", t3);
    WriteSettingsFile(UserFolder(), "Standard.joboptions", t4);  // the shared one wins
    WriteSettingsFile(UserFolder(), "Locked.joboptions", t5, kReadOnly);
    InstallAdminRegistry("list_catalogue.reg");

    Entry standard = EntryOf(SharedFolder(), "Standard.joboptions", 1, t1,
                             "Webbery=0 Linbrook=0 Folion=0 Rastel=0");
    standard.name = "Company Standard";  // override; the row still follows the file name
    std::vector<Entry> expected;
    AppendInDirectoryOrder(
        SharedFolder(),
        {{"Standard.joboptions", standard},
         {"Press Quality.joboptions",
          EntryOf(SharedFolder(), "Press Quality.joboptions", 1, t2, "Webbery=0 Linbrook=1")}},
        expected);
    AppendInDirectoryOrder(
        UserFolder(),
        {{"My Settings.joboptions",
          EntryOf(UserFolder(), "My Settings.joboptions", 0, t3, "Folion=0")},
         {"Locked.joboptions", EntryOf(UserFolder(), "Locked.joboptions", 1, t5)}},
        expected);

    EXPECT_EQ(EntriesOf(List("Overrides")), expected);
}

TEST_F(SettingsList, MissingOrEmptyFoldersGiveAnEmptyArray) {
    // The shared folder is never made; the user's is made empty by the listing.
    EXPECT_EQ(List().Count(), 0u);
    MakeFolder(SharedFolder());
    WriteSettingsFile(UserFolder(), "notes.txt");
    EXPECT_EQ(List().Count(), 0u);
}

TEST_F(SettingsList, ReadOnlyFromTheSharedFolderThePermissionBitsOrAnOverride) {
    WriteSettingsFile(SharedFolder(), "Shared.joboptions", {}, kWritable);
    WriteSettingsFile(UserFolder(), "Writable.joboptions", {}, kWritable);
    WriteSettingsFile(UserFolder(), "OwnerWrites.joboptions", {},
                      static_cast<std::filesystem::perms>(0200));
    WriteSettingsFile(UserFolder(), "NoneWrites.joboptions", {}, kReadOnly);
    WriteSettingsFile(UserFolder(), "Standard.joboptions", {},
                      kWritable);  // renamed by an override
    InstallAdminRegistry("list_overrides.reg");
    std::map<std::string, double> readOnly;
    for (const Entry& entry : EntriesOf(List("Overrides"))) readOnly[entry.name] = entry.readOnly;
    EXPECT_EQ(readOnly, (std::map<std::string, double>{{"Shared", 1},
                                                       {"Writable", 0},
                                                       {"OwnerWrites", 0},
                                                       {"NoneWrites", 1},
                                                       {"Company Standard", 1}}));
}

TEST_F(SettingsList, ModDateHoldsTheModificationTimeAsAFileTime) {
    // Times before 1970, with the nanoseconds cut (not rounded) to 100 ns.
    const FileTime times[] = {
        {0, 0}, {-86400, 0}, {1700000000, 123456789}, {4102444800, 999999999}};
    std::map<std::string, std::string> expected;
    for (size_t i = 0; i < std::size(times); ++i) {
        const std::string name = "T" + std::to_string(i);
        WriteSettingsFile(UserFolder(), name + ".joboptions", times[i]);
        expected[name] = FileTimeHex(times[i]);
    }
    // 1 January 1970 is 116444736000000000 (0x019DB1DED53E8000) intervals after 1601.
    EXPECT_EQ(FileTimeHex({0, 0}), "00803ED5DEB19D01");
    std::map<std::string, std::string> listed;
    for (const Entry& entry : EntriesOf(List())) listed[entry.name] = entry.modDate;
    EXPECT_EQ(listed, expected);
}

TEST_F(SettingsList, NamesAreComparedExactlyAndTheSharedFolderWins) {
    WriteSettingsFile(SharedFolder(), "standard.joboptions");
    WriteSettingsFile(SharedFolder(), "Press Quality.joboptions");
    WriteSettingsFile(UserFolder(), "Standard.joboptions");
    WriteSettingsFile(UserFolder(), "Press Quality.joboptions", {}, kWritable);
    std::vector<Entry> expected;
    AppendInDirectoryOrder(
        SharedFolder(),
        {{"standard.joboptions", EntryOf(SharedFolder(), "standard.joboptions", 1)},
         {"Press Quality.joboptions",
          EntryOf(SharedFolder(), "Press Quality.joboptions", 1, {}, "Webbery=0")}},
        expected);
    expected.push_back(EntryOf(UserFolder(), "Standard.joboptions", 0, {},
                               "Webbery=0 Linbrook=0 Folion=0 Rastel=0"));
    EXPECT_EQ(EntriesOf(List()), expected);
}

TEST_F(SettingsList, AnOverrideOntoAListedNameDropsTheLaterFile) {
    WriteSettingsFile(SharedFolder(), "Company Standard.joboptions");
    WriteSettingsFile(UserFolder(), "Standard.joboptions");
    WriteSettingsFile(UserFolder(), "Press Quality.joboptions");
    InstallAdminRegistry("list_overrides.reg");
    const Entry shared = EntryOf(SharedFolder(), "Company Standard.joboptions", 1);
    const Entry standard = EntryOf(UserFolder(), "Standard.joboptions", 0, {},
                                   "Webbery=0 Linbrook=0 Folion=0 Rastel=0");
    const Entry press = EntryOf(UserFolder(), "Press Quality.joboptions", 0, {}, "Webbery=0");

    std::vector<Entry> expected{shared};
    AppendInDirectoryOrder(UserFolder(),
                           {{"Standard.joboptions", standard}, {"Press Quality.joboptions", press}},
                           expected);
    EXPECT_EQ(EntriesOf(List("Empty")), expected);

    // Standard is shown as Company Standard, a name listed already, and Press
    // Quality as Standard, a name free now.
    Entry renamed = press;
    renamed.name = "Standard";
    renamed.readOnly = 1;
    EXPECT_EQ(EntriesOf(List("Overrides")), (std::vector<Entry>{shared, renamed}));
}

TEST_F(SettingsList, WhatTheFileNameGivesTheEntry) {
    WriteSettingsFile(UserFolder(), ".joboptions");       // no name: not listed
    WriteSettingsFile(UserFolder(), "Caps.JOBOPTIONS");   // found; the whole name
    WriteSettingsFile(UserFolder(), "Größe.joboptions");  // non-ASCII
    WriteSettingsFile(UserFolder(), "x.joboptions");
    WriteSettingsFile(UserFolder(), "Standard.joboptions.bak");
    WriteSettingsFile(UserFolder(), "joboptions");
    std::map<std::string, Entry> byName;
    byName["Caps.JOBOPTIONS"] = EntryOf(UserFolder(), "Caps.JOBOPTIONS", 0);
    byName["Caps.JOBOPTIONS"].name = "Caps.JOBOPTIONS";
    byName["Größe.joboptions"] = EntryOf(UserFolder(), "Größe.joboptions", 0);
    byName["x.joboptions"] = EntryOf(UserFolder(), "x.joboptions", 0);
    std::vector<Entry> expected;
    AppendInDirectoryOrder(UserFolder(), byName, expected);
    EXPECT_EQ(EntriesOf(List()), expected);
}

TEST_F(SettingsList, OnlySubfoldersThatTheSearchMatchesAreWalkedOneLevelDeep) {
    const std::string matching = Below(UserFolder(), "Company.joboptions");
    WriteSettingsFile(matching, "Inner.joboptions", {}, kWritable);
    WriteSettingsFile(Below(matching, "Deeper.joboptions"), "Deep.joboptions");
    WriteSettingsFile(Below(UserFolder(), "Other"), "Hidden.joboptions");
    WriteSettingsFile(Below(SharedFolder(), "Shared.joboptions"), "Press Quality.joboptions");
    EXPECT_EQ(EntriesOf(List()),
              (std::vector<Entry>{EntryOf(Below(SharedFolder(), "Shared.joboptions"),
                                          "Press Quality.joboptions", 1, {}, "Webbery=0"),
                                  EntryOf(matching, "Inner.joboptions", 0)}));
}

TEST_F(SettingsList, ShowHideRowsOfTheFileNameIncludingTheEmptyName) {
    // ".JOBOPTIONS" leaves an empty name for the table: the row that the
    // default value of Rastel makes.
    WriteSettingsFile(UserFolder(), ".JOBOPTIONS");
    WriteSettingsFile(UserFolder(), "Rich Content PDF.joboptions");
    WriteSettingsFile(UserFolder(), "Unknown.joboptions");
    InstallAdminRegistry("list_showhide_rows.reg");
    std::map<std::string, std::string> rows;
    for (const Entry& entry : EntriesOf(List())) rows[entry.name] = entry.showHide;
    EXPECT_EQ(rows, (std::map<std::string, std::string>{{".JOBOPTIONS", "Rastel=1"},
                                                        {"Rich Content PDF", "Linbrook=0 Rastel=0"},
                                                        {"Unknown", "-"}}));
}

// The test programs run in the UTF-8 code page, where the 8-bit registry
// functions give UTF-8, the form a file name takes for the show/hide table.
// The registry counts its longest name in characters, fewer than that
// name's bytes: the row of the longest name and the rows after it are read.
TEST_F(SettingsList, ANonAsciiNameFindsTheRowOfItsUtf8Form) {
    WriteSettingsFile(UserFolder(), "Größe.joboptions");
    WriteSettingsFile(UserFolder(), "Plain.joboptions");
    InstallAdminRegistry("list_showhide_non_ascii.reg");
    std::map<std::string, std::string> showHide;
    for (const Entry& entry : EntriesOf(List())) showHide[entry.name] = entry.showHide;
    EXPECT_EQ(showHide,
              (std::map<std::string, std::string>{{"Größe", "Rastel=0"}, {"Plain", "Rastel=0"}}));
}

}  // namespace
}  // namespace catalogue_test
