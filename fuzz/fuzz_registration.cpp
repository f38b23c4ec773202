// Arbitrary bytes as registration files, read by the parser, through the
// registry functions and by the settings catalogue:
//
//   FILE [ "\n%%Later\n" LATER ]
//
// FILE goes into both registry folders (HKEY_CURRENT_USER's and
// HKEY_LOCAL_MACHINE's) of the fuzzer's own configuration as 10-input.reg,
// LATER as 20-later.reg, which overrides it. "$ROOT" in either stands for the
// fuzzer's temporary folder, so that the registry can move the settings
// folders to places the fuzzer made (it holds settings files in the default
// folders and in $ROOT/alt).
//
// Checked on every input:
// - the parser's tree keeps the registry's rules: no two subkeys or values
//   of one key with the same name (without regard to case), names and depth
//   within Windows' limits, every value's data readable in the A form;
// - the registry functions answer that same tree: RegQueryInfoKeyA's counts
//   and longest lengths, RegEnumKeyExA's subkeys in order, RegEnumValueA's
//   names, types and data (ERROR_MORE_DATA for a buffer one short, then
//   ERROR_NO_MORE_ITEMS), RegQueryValueExA by name, RegOpenKeyExA without
//   regard to case;
// - "GetDefaultPDFSettingsDirectory" answers the folder the registry names,
//   or the default one, and it exists afterwards;
// - "GetListofPDFSettings" answers entries of files that exist, the shared
//   folder's first and read-only, no two with the same name, each with its
//   keys, and show/hide rows of numbers 0 and 1;
// - nothing of the host stays alive.
// The one documented early return: a registry that names a settings folder
// outside the fuzzer's folder is not listed, since the catalogue creates the
// user's folder wherever the registry says.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/registration_file_posix.h"
#include "platform/registry_tree_posix.h"
#include "platform/win_api.h"
#include "round_trip.h"

namespace {

constexpr const char* kFuzzer = "fuzz_registration";
constexpr const char kLaterMark[] = "\n%%Later\n";
constexpr const char kRootMark[] = "$ROOT";

using fuzz_support::ExpectReports;
using fuzz_support::Fail;
using host_side::Ref;
using platform_posix::RegistryKey;
using round_trip::Value;

namespace fs = std::filesystem;

void Check(bool condition, const std::string& what) {
    if (!condition) Fail(kFuzzer, what);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail(kFuzzer, "cannot write " + path);
}

// The fuzzer's configuration: HOME and the XDG folders in a temporary
// folder, settings files in both default folders and in $ROOT/alt. Whatever
// an input makes below it is removed before the next one.
struct Folders {
    fuzz_support::OwnConfiguration configuration{kFuzzer};
    std::string root = configuration.Root();
    std::string user = configuration.UserSettings();  // the default settings folders
    std::string shared = configuration.SharedSettings();
    std::set<std::string> made;

    Folders() {
        for (const char* name : {"Standard", "Press Quality", "PDFX4 2007", "My Settings",
                                 "\xC3\x9Cn\xC3\xAF\x63ode", "sub.joboptions/Inner"})
            WriteFile(shared + "/" + name + ".joboptions", "<<>>settarvekparams");
        for (const char* name : {"Standard", "Mine", "PDFA DRAFT"})
            WriteFile(user + "/" + name + ".joboptions", "<<>>settarvekparams");
        WriteFile(root + "/alt/Alt.joboptions", "<<>>settarvekparams");
        fs::create_directories(root + "/home");
        fs::create_directories(RegistryFolder(configuration.UserConfig()));
        fs::create_directories(RegistryFolder(configuration.CommonConfig()));
        for (const auto& entry : fs::recursive_directory_iterator(root))
            made.insert(entry.path().string());
    }

    static std::string RegistryFolder(const std::string& config) {
        return config + "/Orlix/registry";
    }

    // Removes what the last input made: registration files, folders.
    void Reset() const {
        std::vector<fs::path> extra;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (made.count(entry.path().string()) == 0) extra.push_back(entry.path());
        std::error_code ignored;
        for (const fs::path& path : extra) fs::remove_all(path, ignored);
    }
};

const Folders& TheFolders() {
    static const Folders folders;
    return folders;
}

std::string WithRoot(std::string bytes) {
    for (size_t at = bytes.find(kRootMark); at != std::string::npos;
         at = bytes.find(kRootMark, at)) {
        bytes.replace(at, std::strlen(kRootMark), TheFolders().root);
        at += TheFolders().root.size();
    }
    return bytes;
}

// The parser's own rules, over the tree it builds.
void WalkTree(const RegistryKey& key, size_t depth) {
    Check(depth <= platform_posix::kMaxKeyDepth, "a tree deeper than the limit");
    std::set<std::u16string> names;
    for (const auto& subkey : key.Subkeys()) {
        Check(!subkey->Name().empty(), "a subkey without a name");
        Check(subkey->Name().size() <= platform_posix::kMaxKeyNameLength, "a subkey name too long");
        Check(names.insert(platform_posix::FoldName(subkey->Name())).second, "a subkey twice");
        WalkTree(*subkey, depth + 1);
    }
    names.clear();
    for (const auto& value : key.Values()) {
        Check(names.insert(value.folded).second, "a value twice");
        Check(value.folded == platform_posix::FoldName(value.name), "a value folded otherwise");
        const std::vector<uint8_t> ansi = platform_posix::AnsiData(value);
        if (!platform_posix::IsStringType(value.type)) Check(ansi == value.data, "A data changed");
    }
}

// A key opened through the registry functions, closed when it goes.
class OpenKey {
public:
    OpenKey(HKEY parent, const std::string& path) {
        if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS)
            key_ = nullptr;
    }
    ~OpenKey() {
        if (key_ != nullptr) RegCloseKey(key_);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The UTF-16 length of a UTF-8 text; false when the text is no valid UTF-8
// (overlong forms, surrogates, beyond U+10FFFF, cut short), whose units are
// the platform layer's to choose.
bool Utf16Length(const std::string& utf8, size_t* units) {
    *units = 0;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const size_t length = lead < 0x80   ? 1
                              : lead < 0xC2 ? 0
                              : lead < 0xE0 ? 2
                              : lead < 0xF0 ? 3
                              : lead < 0xF5 ? 4
                                            : 0;
        if (length == 0 || i + length > utf8.size()) return false;
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
            return false;
        *units += code >= 0x10000 ? 2 : 1;
        i += length;
    }
    return true;
}

// The registry functions over an open key answer what the tree holds. As on
// Windows, RegQueryInfoKeyA's longest names count UTF-16 units and its
// longest data counts the bytes as stored (strings in UTF-16), so an A name
// may take up to three bytes for each unit.
void WalkFunctions(HKEY key, const RegistryKey& tree, const std::string& path) {
    DWORD subkeys = 0, longestSubkey = 0, values = 0, longestName = 0, longestData = 0;
    Check(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, &longestSubkey, nullptr,
                           &values, &longestName, &longestData, nullptr, nullptr) == ERROR_SUCCESS,
          path + ": RegQueryInfoKeyA failed");
    Check(subkeys == tree.Subkeys().size(), path + ": another subkey count");
    Check(values == tree.Values().size(), path + ": another value count");
    size_t subkeyUnits = 0, nameUnits = 0, dataBytes = 0, units = 0;
    bool valid = true;
    for (const auto& subkey : tree.Subkeys()) {
        valid = Utf16Length(subkey->Name(), &units) && valid;
        subkeyUnits = std::max(subkeyUnits, units);
    }
    for (const auto& value : tree.Values()) {
        valid = Utf16Length(value.name, &units) && valid;
        nameUnits = std::max(nameUnits, units);
        dataBytes = std::max(dataBytes, value.data.size());
    }
    Check(longestData == dataBytes, path + ": RegQueryInfoKeyA answers another longest data");
    if (valid) {
        Check(longestSubkey == subkeyUnits && longestName == nameUnits,
              path + ": RegQueryInfoKeyA answers other longest names");
    }

    for (DWORD i = 0; i < subkeys; ++i) {
        const RegistryKey& expected = *tree.Subkeys()[i];
        std::vector<char> name(3 * longestSubkey + 1, '\x7f');
        DWORD length = static_cast<DWORD>(name.size());
        Check(RegEnumKeyExA(key, i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) ==
                  ERROR_SUCCESS,
              path + ": RegEnumKeyExA failed in place " + std::to_string(i));
        Check(std::string(name.data(), length) == expected.Name(),
              path + ": another subkey in place " + std::to_string(i));
        DWORD tooShort = length;  // no room for the zero
        Check(RegEnumKeyExA(key, i, name.data(), &tooShort, nullptr, nullptr, nullptr, nullptr) ==
                  ERROR_MORE_DATA,
              path + ": a subkey name without room for its zero");
        // A name holding a zero byte cannot be named to RegOpenKeyExA.
        if (expected.Name().find('\0') != std::string::npos) continue;
        const OpenKey sub(key, i % 2 == 0 ? expected.Name() : Upper(expected.Name()));
        Check(sub.Get() != nullptr, path + ": a listed subkey does not open");
        WalkFunctions(sub.Get(), expected, path + "\\" + expected.Name());
    }
    DWORD none = 3 * longestSubkey + 1;
    std::vector<char> beyond(none);
    Check(RegEnumKeyExA(key, subkeys, beyond.data(), &none, nullptr, nullptr, nullptr, nullptr) ==
              ERROR_NO_MORE_ITEMS,
          path + ": a subkey beyond the count");

    for (DWORD i = 0; i < values; ++i) {
        const platform_posix::RegistryValue& expected = tree.Values()[i];
        const std::vector<uint8_t> data = platform_posix::AnsiData(expected);
        std::vector<char> name(3 * longestName + 1);
        // UTF-8 may take three bytes where UTF-16 takes two.
        std::vector<uint8_t> bytes(2 * longestData + 2);
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD size = static_cast<DWORD>(bytes.size());
        DWORD type = 0;
        Check(RegEnumValueA(key, i, name.data(), &nameLength, nullptr, &type, bytes.data(),
                            &size) == ERROR_SUCCESS,
              path + ": RegEnumValueA failed in place " + std::to_string(i));
        Check(std::string(name.data(), nameLength) == expected.name,
              path + ": another value in place " + std::to_string(i));
        Check(type == expected.type, path + ": a value of another type");
        Check(std::vector<uint8_t>(bytes.begin(), bytes.begin() + size) == data,
              path + ": a value with other data");
        if (!data.empty()) {
            DWORD shortSize = static_cast<DWORD>(data.size() - 1);
            nameLength = static_cast<DWORD>(name.size());
            Check(RegEnumValueA(key, i, name.data(), &nameLength, nullptr, nullptr, bytes.data(),
                                &shortSize) == ERROR_MORE_DATA,
                  path + ": data one byte short of its room");
        }
        DWORD querySize = static_cast<DWORD>(bytes.size());
        // A name holding a zero byte cannot be named to RegQueryValueExA.
        if (expected.name.find('\0') == std::string::npos) {
            Check(RegQueryValueExA(key, expected.name.c_str(), nullptr, nullptr, bytes.data(),
                                   &querySize) == ERROR_SUCCESS &&
                      std::vector<uint8_t>(bytes.begin(), bytes.begin() + querySize) == data,
                  path + ": a value queried by name differs");
        }
        // The wide form: the longest lengths are its room, and its data is as stored.
        std::vector<WCHAR> wideName(longestName + 1);
        std::vector<uint8_t> wideData(longestData + 1);
        DWORD wideLength = static_cast<DWORD>(wideName.size());
        DWORD wideSize = static_cast<DWORD>(wideData.size());
        Check(RegEnumValueW(key, i, wideName.data(), &wideLength, nullptr, nullptr, wideData.data(),
                            &wideSize) == ERROR_SUCCESS &&
                  std::vector<uint8_t>(wideData.begin(), wideData.begin() + wideSize) ==
                      expected.data,
              path + ": RegEnumValueW differs in place " + std::to_string(i));
    }
    DWORD nameLength = 3 * longestName + 1;
    std::vector<char> name(nameLength);
    Check(RegEnumValueA(key, values, name.data(), &nameLength, nullptr, nullptr, nullptr,
                        nullptr) == ERROR_NO_MORE_ITEMS,
          path + ": a value beyond the count");
}

// The folder the registry key's default value names, as the catalogue reads
// it (a non-empty REG_SZ), or fallback; the flag says whether it lies inside
// the fuzzer's folder.
std::string FolderNamed(HKEY root, const char* subkey, const std::string& fallback, bool* inside) {
    *inside = true;
    const OpenKey key(root, subkey);
    if (key.Get() == nullptr) return fallback;
    const WCHAR noName[1] = {0};
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key.Get(), noName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return fallback;
    std::vector<uint8_t> bytes(size + 2, 0);
    if (RegQueryValueExW(key.Get(), noName, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS)
        return fallback;
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) {
        const char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit == 0) break;
        text.push_back(unit);
    }
    if (text.empty()) return fallback;
    // Only ASCII paths are told inside; anything else counts as outside.
    std::string utf8;
    for (char16_t unit : text) {
        if (unit >= 0x80) {
            *inside = false;
            return std::string();
        }
        utf8.push_back(static_cast<char>(unit));
    }
    const std::string& mine = TheFolders().root;
    *inside =
        utf8.compare(0, mine.size() + 1, mine + "/") == 0 && utf8.find("/..") == std::string::npos;
    return utf8;
}

bool IsUnicode(const Value* value) {
    return value != nullptr && value->Type() == POS_TYPE_UNICODE_STRING;
}

// The UTF-8 text of a Unicode string value of ASCII and two-byte UTF-8
// (the fuzzer's own names), or none.
std::u16string UnitsOf(const Value* value) {
    std::u16string units;
    for (uint16_t unit : static_cast<const round_trip::UnicodeString*>(value)->Units()) {
        if (unit == 0xFEFF && units.empty()) continue;
        if (unit == 0) break;
        units.push_back(static_cast<char16_t>(unit));
    }
    return units;
}

std::u16string Utf16(const std::string& utf8) {
    const std::string bytes = host_side::Utf16BigEndian(utf8);
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>((static_cast<unsigned char>(bytes[i]) << 8) |
                                              static_cast<unsigned char>(bytes[i + 1])));
    return units;
}

void CheckListing(const Ref& list, const std::string& shared) {
    const auto* entries = round_trip::Kind<round_trip::Array>(Value::FromHandle(list.Get()));
    Check(entries != nullptr, "the listing is no array");
    const std::u16string sharedPrefix = Utf16(shared + "/");
    std::set<std::u16string> names;
    bool userReached = false;
    for (uint32_t i = 0; i < entries->Count(); ++i) {
        const auto* entry = round_trip::Kind<round_trip::Dict>(entries->At(i));
        Check(entry != nullptr, "a listing entry that is no dictionary");
        const Value* name = entry->Get("SettingsName");
        const Value* path = entry->Get("FullFilePath");
        const auto* readOnly = round_trip::Kind<round_trip::Number>(entry->Get("ReadOnly"));
        const auto* stamp = round_trip::Kind<round_trip::BinData>(entry->Get("ModDate"));
        Check(IsUnicode(name) && IsUnicode(path) && readOnly != nullptr && stamp != nullptr,
              "a listing entry without its keys");
        Check(readOnly->Get() == 0 || readOnly->Get() == 1, "ReadOnly neither 0 nor 1");
        Check(stamp->TypeName() == "MS_FILETIME" && stamp->Size() == 8, "another time stamp");
        Check(names.insert(UnitsOf(name)).second, "two entries of one name");
        const std::u16string units = UnitsOf(path);
        const bool inShared = units.compare(0, sharedPrefix.size(), sharedPrefix) == 0;
        if (inShared) {
            Check(!userReached, "a shared entry after the user's");
            Check(readOnly->Get() == 1, "a shared entry that is not read-only");
        } else {
            userReached = true;
        }
        std::string utf8;
        for (char16_t unit : units) {
            if (unit < 0x80) {
                utf8.push_back(static_cast<char>(unit));
            } else {
                utf8.push_back(static_cast<char>(0xC0 | (unit >> 6)));
                utf8.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
            }
        }
        Check(fs::is_regular_file(utf8), "an entry of a file that is not there: " + utf8);
        if (const Value* rows = entry->Get("ShowHide")) {
            const auto* row = round_trip::Kind<round_trip::Dict>(rows);
            Check(row != nullptr && row->KeyCount() > 0, "a show/hide row that is no row");
            row->ForEach([](std::string_view, const Value& shown) {
                const auto* number = round_trip::Kind<round_trip::Number>(&shown);
                Check(number != nullptr && (number->Get() == 0 || number->Get() == 1),
                      "a show/hide state neither 0 nor 1");
            });
        }
    }
}

// The name of the first subkey of the administrator key, for the overrides.
std::string OverridesSubkey() {
    const OpenKey admin(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orlix\\PDF Admin Settings");
    if (admin.Get() == nullptr) return std::string();
    char name[256];
    DWORD length = sizeof name;
    if (RegEnumKeyExA(admin.Get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
        return std::string();
    return std::string(name, length);
}

void RunCatalogue(const host_side::Procedures& procs) {
    const Folders& folders = TheFolders();
    bool userInside = false;
    bool sharedInside = false;
    const std::string user =
        FolderNamed(HKEY_CURRENT_USER, "Software\\Orlix\\PDF Settings", folders.user, &userInside);
    const std::string shared = FolderNamed(
        HKEY_LOCAL_MACHINE, "SOFTWARE\\Orlix\\PDF Admin Settings", folders.shared, &sharedInside);
    if (!userInside || !sharedInside) return;  // documented: a folder outside the fuzzer's

    {
        const host_side::Buffer folder(procs.getDefaultDirectory());
        ExpectReports(kFuzzer, "GetDefaultPDFSettingsDirectory", static_cast<bool>(folder));
        Check(folder.Bytes() == "\xFE\xFF" + host_side::Utf16BigEndian(user) + std::string(2, '\0'),
              "another folder answered than the registry names");
        Check(fs::is_directory(user), "the folder answered is not made");
    }
    const std::string subkey = OverridesSubkey();
    const Ref list(procs.getList(subkey.empty() ? nullptr : subkey.c_str()));
    ExpectReports(kFuzzer, "GetListofPDFSettings", static_cast<bool>(list));
    Check(static_cast<bool>(list), "GetListofPDFSettings failed");
    CheckListing(list, shared);
}

void RunOne(const host_side::Procedures& procs, const std::string& input) {
    const Folders& folders = TheFolders();
    folders.Reset();
    const size_t later = input.find(kLaterMark);
    const std::string files[] = {WithRoot(input.substr(0, later)),
                                 later == std::string::npos
                                     ? std::string()
                                     : WithRoot(input.substr(later + std::strlen(kLaterMark)))};
    const char* const names[] = {"/10-input.reg", "/20-later.reg"};
    const struct {
        const char* hive;
        HKEY root;
        std::string folder;
    } hives[] = {{"HKEY_CURRENT_USER", HKEY_CURRENT_USER, folders.configuration.UserConfig()},
                 {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE, folders.configuration.CommonConfig()}};
    for (const auto& hive : hives) {
        RegistryKey root(hive.hive);
        for (size_t i = 0; i < 2; ++i) {
            if (i == 1 && later == std::string::npos) break;
            const platform_posix::RegistrationResult result = platform_posix::ApplyRegistrationFile(
                files[i].data(), files[i].size(), hive.hive, root);
            Check(result.skippedLines >= 0, "a negative count of skipped lines");
            if (i == 0 && !result.recognised)
                Check(root.Subkeys().empty() && root.Values().empty(), "an unknown file applied");
            WriteFile(Folders::RegistryFolder(hive.folder) + names[i], files[i]);
        }
        WalkTree(root, 0);
        const OpenKey opened(hive.root, "");
        Check(opened.Get() != nullptr, "a root does not open");
        WalkFunctions(opened.Get(), root, hive.hive);
    }
    RunCatalogue(procs);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static_cast<void>(TheFolders());
    const fuzz_support::Started started(kFuzzer);
    RunOne(started.Procs(), std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
