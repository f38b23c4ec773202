// Listings over settings folders that a test makes: each test has its own
// configuration folders (CatalogueTest), settings files with the permission bits and
// modification times it chooses, and the administrator's registration files
// it installs. The entries of a listing come back as plain values that
// tables of cases can state.
#ifndef PDFSETTINGS_TESTS_CATALOGUE_LISTING_FIXTURE_H
#define PDFSETTINGS_TESTS_CATALOGUE_LISTING_FIXTURE_H

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "pos/pos_wrappers.h"

namespace catalogue_test {

// One entry of a listing, its values as text.
struct Entry {
    std::string name;      // "SettingsName", UTF-8
    std::string path;      // "FullFilePath", UTF-8
    double readOnly = -1;  // "ReadOnly"
    std::string modDate;   // "MS_FILETIME" bytes as hexadecimal; the type name when another
    std::string showHide;  // "App=0 App=1" in the row's order; "-" when the entry has none

    bool operator==(const Entry& other) const;
};
void PrintTo(const Entry& entry, std::ostream* os);

constexpr std::filesystem::perms kWritable = static_cast<std::filesystem::perms>(0644);
constexpr std::filesystem::perms kReadOnly = static_cast<std::filesystem::perms>(0444);

// A time stamp that a test gives a file; {} is a time of its own, not 1970.
struct FileTime {
    int64_t seconds = 1700000000;  // since 1970
    int32_t nanoseconds = 123456789;
};
// The 8 bytes of the FILETIME of that time as hexadecimal, low half first.
std::string FileTimeHex(FileTime time);

class ListingTest : public CatalogueTest {
protected:
    void TearDown() override;

    // The two settings folders of this test, as the component names them.
    std::string SharedFolder() const { return env.SharedSettingsFolder(); }
    std::string UserFolder() const { return env.UserSettingsFolder(); }

    // folder, then the '/'-separated names, joined by the system's separator.
    static std::string Below(const std::string& folder, const std::string& names);
    // Writes a settings file (making its folders) with that time and those
    // permissions; on Windows no write permission is the read-only attribute.
    void WriteSettingsFile(const std::string& folder, const std::string& name, FileTime time = {},
                           std::filesystem::perms mode = kWritable) const;
    void MakeFolder(const std::string& folder) const;
    // Installs tests/data/registry/<fixture> as an administrator's registration file.
    void InstallAdminRegistry(const std::string& fixture) const {
        env.CopyCommonRegistration(fixture);
    }

    // GetListofPDFSettings, the handed-over array adopted.
    static CPOSArray List(const char* subkeyName = nullptr);
    static std::vector<Entry> EntriesOf(const CPOSArray& list);

    // The entry a plain settings file would have: the name without the
    // extension, folder/name, the read-only flag given, the time given.
    static Entry EntryOf(const std::string& folder, const std::string& fileName, double readOnly,
                         FileTime time = {}, const std::string& showHide = "-");
};

// The names of a folder in the order the directory gives them.
std::vector<std::string> DirectoryOrder(const std::string& folder);
// The units of a host Unicode string (mark left out) as UTF-8.
std::string Utf8Of(const CPOSUnicodeString& text);
// "App=0 App=1" of a row, in its order.
std::string RowText(const CPOSDict& row);

}  // namespace catalogue_test

#endif
