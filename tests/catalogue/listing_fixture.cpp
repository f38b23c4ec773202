#include "listing_fixture.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "catalogue/settings_list.h"
#include "common/test_platform.h"
#include "common/wide_text.h"

namespace catalogue_test {

namespace fs = std::filesystem;

namespace {

std::string Hex(const uint8_t* bytes, size_t size) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

}  // namespace

bool Entry::operator==(const Entry& other) const {
    return name == other.name && path == other.path && readOnly == other.readOnly &&
           modDate == other.modDate && showHide == other.showHide;
}

void PrintTo(const Entry& entry, std::ostream* os) {
    *os << "{" << entry.name << " | " << entry.path << " | ReadOnly " << entry.readOnly << " | "
        << entry.modDate << " | " << entry.showHide << "}";
}

std::string FileTimeHex(FileTime time) {
    const uint64_t ticks = static_cast<uint64_t>(time.seconds + 11644473600LL) * 10000000u +
                           static_cast<uint64_t>(time.nanoseconds) / 100u;
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(ticks >> (8 * i));
    return Hex(bytes, sizeof bytes);
}

std::string Utf8Of(const CPOSUnicodeString& text) {
    const uint16_t* units = text.Get();
    if (*units == 0xFEFF) ++units;
    size_t count = 0;
    while (units[count] != 0) ++count;
    return test_support::Utf8FromWide(units, count);
}

std::string RowText(const CPOSDict& row) {
    std::string out;
    CPOSDictIterator it(row);
    for (it.Begin(); !it.IsDone(); it.Next()) {
        const CPOSNumber state(row.Get(it.CurKey(), false), false);
        if (!out.empty()) out += ' ';
        out += it.CurKey();
        out += '=';
        out += std::to_string(static_cast<int>(state.Get()));
    }
    return out;
}

void ListingTest::TearDown() {
    // Read-only files must become writable again to be removed on every system.
    for (const std::string& folder : {SharedFolder(), UserFolder()}) {
        std::error_code ignored;
        for (const auto& item : fs::recursive_directory_iterator(fs::u8path(folder), ignored)) {
            fs::permissions(item.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
        }
    }
    CatalogueTest::TearDown();
}

std::string ListingTest::Below(const std::string& folder, const std::string& names) {
    return test_support::TempConfigEnv::Below(folder, names);
}

void ListingTest::MakeFolder(const std::string& folder) const {
    fs::create_directories(fs::u8path(folder));
}

void ListingTest::WriteSettingsFile(const std::string& folder, const std::string& name,
                                    FileTime time, fs::perms mode) const {
    const std::string path = Below(folder, name);
    test_support::TempConfigEnv::WriteFile(path,
                                           "<< /CompatibilityLevel 1.4 >> setdistillerparams\n");
    ASSERT_TRUE(test_support::SetModificationTime(path, time.seconds, time.nanoseconds)) << path;
    std::error_code failed;
    fs::permissions(fs::u8path(path), mode, fs::perm_options::replace, failed);
    ASSERT_FALSE(failed) << path;
}

CPOSArray ListingTest::List(const char* subkeyName) {
    return CPOSArray(PDFSettingsImpl::GetListofPDFSettings(subkeyName));
}

std::vector<Entry> ListingTest::EntriesOf(const CPOSArray& list) {
    std::vector<Entry> entries;
    for (uint32_t i = 0; i < list.Count(); ++i) {
        const CPOSDict dict(list.GetAt(i), false);
        Entry entry;
        entry.name = Utf8Of(CPOSUnicodeString(dict.Get("SettingsName", false), false));
        entry.path = Utf8Of(CPOSUnicodeString(dict.Get("FullFilePath", false), false));
        entry.readOnly = CPOSNumber(dict.Get("ReadOnly", false), false).Get();
        const CPOSBinData modDate(dict.Get("ModDate", false), false);
        entry.modDate = std::string(modDate.GetTypeName()) == "MS_FILETIME"
                            ? Hex(modDate.GetBinData(), modDate.GetSize())
                            : modDate.GetTypeName();
        const CPOSDict row = dict.GetDict("ShowHide", true);
        entry.showHide = row.IsEmpty() ? "-" : RowText(row);
        EXPECT_EQ(dict.KeyCount(), row.IsEmpty() ? 4u : 5u) << entry.path;
        entries.push_back(entry);
    }
    return entries;
}

Entry ListingTest::EntryOf(const std::string& folder, const std::string& fileName, double readOnly,
                           FileTime time, const std::string& showHide) {
    const std::string extension = ".joboptions";
    Entry entry;
    entry.name = fileName.substr(0, fileName.size() - extension.size());
    entry.path = Below(folder, fileName);
    entry.readOnly = readOnly;
    entry.modDate = FileTimeHex(time);
    entry.showHide = showHide;
    return entry;
}

std::vector<std::string> DirectoryOrder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& item : fs::directory_iterator(fs::u8path(folder), ignored)) {
        names.push_back(item.path().filename().u8string());
    }
    return names;
}

}  // namespace catalogue_test
