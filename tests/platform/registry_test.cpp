// The registry functions: the codes and sizes each function answers as
// Windows defines them, names without regard to case, and registration files
// applied in name order. The fixtures are registration files, which the
// POSIX layer reads and which Windows imports into its registry.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/test_platform.h"
#include "registry_fixture.h"

namespace {

using platform_test::kSuccess;
using platform_test::Registry;

TEST_F(Registry, OpensKeysWithoutRegardToCase) {
    EXPECT_EQ(OpenStatus(HKEY_LOCAL_MACHINE, "software\\ORLIX\\kinds"), kSuccess);
    EXPECT_EQ(OpenStatus(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orlix\\Kinds\\"), kSuccess);
    EXPECT_EQ(OpenStatus(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orlix\\Missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(OpenStatus(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orlix\\Doomed"), ERROR_FILE_NOT_FOUND)
        << "removed with everything below it";
    EXPECT_EQ(OpenStatus(HKEY_LOCAL_MACHINE, "\\SOFTWARE"), ERROR_BAD_PATHNAME);
    // A run of backslashes inside the path separates as one does.
    EXPECT_EQ(OpenStatus(HKEY_LOCAL_MACHINE, "SOFTWARE\\\\Orlix\\\\\\Kinds"), kSuccess);
    EXPECT_EQ(OpenStatus(HKEY_CURRENT_USER, "Software\\Elsewhere"), ERROR_FILE_NOT_FOUND)
        << "a common file's key of the user's root is not read";
    EXPECT_EQ(OpenStatus(reinterpret_cast<HKEY>(&env), "x"), ERROR_INVALID_HANDLE);

    HKEY orlix = Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orlix");
    EXPECT_EQ(OpenStatus(orlix, "KINDS\\child"), kSuccess) << "below an open key";
    EXPECT_EQ(OpenStatus(orlix, ""), kSuccess) << "the same key again";
    EXPECT_EQ(OpenStatus(orlix, nullptr), kSuccess);
    HKEY same = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "", 0, KEY_READ, &same), kSuccess);
    EXPECT_EQ(same, HKEY_LOCAL_MACHINE) << "a predefined key without a subkey answers itself";
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), kSuccess);
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(&env)), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, QueryValueAnswersSizesInBytesWithTheTerminator) {
    HKEY kinds = Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orlix\\Kinds");
    DWORD type = 0;
    DWORD size = 0;
    // "default text": 12 units and a zero unit through W, 13 bytes through A.
    EXPECT_EQ(RegQueryValueExW(kinds, PLATFORM_TEXT(""), nullptr, &type, nullptr, &size), kSuccess);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 26u);
    EXPECT_EQ(RegQueryValueExA(kinds, nullptr, nullptr, &type, nullptr, &size), kSuccess);
    EXPECT_EQ(size, 13u);

    BYTE data[64] = {};
    size = 25;
    EXPECT_EQ(RegQueryValueExW(kinds, nullptr, nullptr, &type, data, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 26u) << "the size needed";
    size = 26;
    EXPECT_EQ(RegQueryValueExW(kinds, nullptr, nullptr, &type, data, &size), kSuccess);
    EXPECT_EQ(test_support::WideString(reinterpret_cast<const WCHAR*>(data)),
              PLATFORM_TEXT("default text"));
    size = sizeof data;
    EXPECT_EQ(RegQueryValueExA(kinds, "number", nullptr, &type, data, &size), kSuccess);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(data[0], 0x2A);
    size = sizeof data;
    EXPECT_EQ(RegQueryValueExA(kinds, "MULTI", nullptr, &type, data, &size), kSuccess);
    EXPECT_EQ(type, REG_MULTI_SZ);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), std::string("a\0bc\0\0", 6));
    size = sizeof data;
    EXPECT_EQ(RegQueryValueExA(kinds, "EmptyBinary", nullptr, &type, data, &size), kSuccess);
    EXPECT_EQ(size, 0u);

    EXPECT_EQ(RegQueryValueExA(kinds, "Gone", nullptr, &type, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExW(kinds, PLATFORM_TEXT("Plain"), nullptr, &type, data, nullptr),
              ERROR_INVALID_PARAMETER);
    DWORD reserved = 0;
    EXPECT_EQ(RegQueryValueExA(kinds, "Plain", &reserved, &type, nullptr, &size),
              ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, InfoKeyCountsAndLongestLengthsWithoutTerminators) {
    HKEY kinds = Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orlix\\Kinds");
    DWORD subKeys = 0, longestSubKey = 0, values = 0, longestName = 0, longestData = 0;
    ASSERT_EQ(RegQueryInfoKeyA(kinds, nullptr, nullptr, nullptr, &subKeys, &longestSubKey, nullptr,
                               &values, &longestName, &longestData, nullptr, nullptr),
              kSuccess);
    EXPECT_EQ(subKeys, 1u);
    EXPECT_EQ(longestSubKey, 5u) << "Child";
    EXPECT_EQ(values, 11u) << "the default value counts";
    EXPECT_EQ(longestName, 14u) << "AfterMalformed";
    // The longest string: Plain. Wine's import reads the "\r" of its
    // "C:\raw" as a carriage return, one character for two; the POSIX layer
    // keeps a backslash that escapes nothing it knows (Windows documents
    // neither).
    const size_t plain = std::strlen("a \"quoted\" C:\\path\\ and C:\\raw");
    EXPECT_EQ(longestData, (test_support::UnderWine() ? plain : plain + 1) * 2)
        << "the UTF-16 form of the longest string";
}

TEST_F(Registry, LongestNamesCountUnicodeCharactersEvenThroughTheAFunction) {
    env.CopyCommonRegistration("utf16le.reg");
    env.WriteCommonRegistration("names.reg",
                                "Windows Registry Editor Version 5.00\n"
                                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orlix\\Überprüfung]\n");
    DWORD longestName = 0;
    ASSERT_EQ(RegQueryInfoKeyA(Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orlix\\Wide"), nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr, &longestName, nullptr,
                               nullptr, nullptr),
              kSuccess);
    EXPECT_EQ(longestName, 5u) << "Grüße, 7 bytes in UTF-8";
    DWORD longestSubKey = 0;
    ASSERT_EQ(RegQueryInfoKeyA(Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orlix"), nullptr, nullptr,
                               nullptr, nullptr, &longestSubKey, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr),
              kSuccess);
    EXPECT_EQ(longestSubKey, 11u) << "Überprüfung, 13 bytes in UTF-8";
}

TEST_F(Registry, EnumeratesValuesInTheOrderWrittenThenNoMoreItems) {
    HKEY kinds = Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orlix\\Kinds");
    LSTATUS end = kSuccess;
    const std::vector<test_support::WideString> names = ValueNames(kinds, &end);
    const std::vector<test_support::WideString> written = {PLATFORM_TEXT(""),
                                                           PLATFORM_TEXT("Plain"),
                                                           PLATFORM_TEXT("Number"),
                                                           PLATFORM_TEXT("Binary"),
                                                           PLATFORM_TEXT("Long"),
                                                           PLATFORM_TEXT("Expand"),
                                                           PLATFORM_TEXT("Multi"),
                                                           PLATFORM_TEXT("Quad"),
                                                           PLATFORM_TEXT("Empty"),
                                                           PLATFORM_TEXT("EmptyBinary"),
                                                           PLATFORM_TEXT("AfterMalformed")};
    // Wine keeps a key's values sorted by name, where Windows keeps them in
    // the order they were written.
    const std::vector<test_support::WideString> byName = {PLATFORM_TEXT(""),
                                                          PLATFORM_TEXT("AfterMalformed"),
                                                          PLATFORM_TEXT("Binary"),
                                                          PLATFORM_TEXT("Empty"),
                                                          PLATFORM_TEXT("EmptyBinary"),
                                                          PLATFORM_TEXT("Expand"),
                                                          PLATFORM_TEXT("Long"),
                                                          PLATFORM_TEXT("Multi"),
                                                          PLATFORM_TEXT("Number"),
                                                          PLATFORM_TEXT("Plain"),
                                                          PLATFORM_TEXT("Quad")};
    EXPECT_EQ(names, test_support::UnderWine() ? byName : written);
    EXPECT_EQ(end, ERROR_NO_MORE_ITEMS);
}

TEST_F(Registry, EnumValueTooSmallForNameOrData) {
    HKEY kinds = Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orlix\\Kinds");
    WCHAR wide[16];
    DWORD length = 5;  // "Plain" needs 6 with its terminator
    const DWORD plain = IndexOf(kinds, PLATFORM_TEXT("Plain"));
    EXPECT_EQ(RegEnumValueW(kinds, plain, wide, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    EXPECT_EQ(length, 5u) << "left as it was";
    length = 6;
    EXPECT_EQ(RegEnumValueW(kinds, plain, wide, &length, nullptr, nullptr, nullptr, nullptr),
              kSuccess);
    EXPECT_EQ(length, 5u);

    // Four bytes of data, as the show/hide merge reads them: a longer value
    // does not fit and says how much it needs.
    char name[32];
    BYTE data[4] = {};
    DWORD nameLength = sizeof name;
    DWORD dataSize = sizeof data;
    DWORD type = 0;
    EXPECT_EQ(RegEnumValueA(kinds, IndexOf(kinds, PLATFORM_TEXT("Long")), name, &nameLength,
                            nullptr, &type, data, &dataSize),
              ERROR_MORE_DATA);
    EXPECT_EQ(dataSize, 13u);
    nameLength = sizeof name;
    dataSize = sizeof data;
    EXPECT_EQ(RegEnumValueA(kinds, IndexOf(kinds, PLATFORM_TEXT("Number")), name, &nameLength,
                            nullptr, &type, data, &dataSize),
              kSuccess);
    EXPECT_STREQ(name, "Number");
    EXPECT_EQ(nameLength, 6u);
    EXPECT_EQ(dataSize, 4u);
    nameLength = sizeof name;
    EXPECT_EQ(RegEnumValueA(kinds, 11, name, &nameLength, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
}

TEST_F(Registry, EnumeratesSubkeys) {
    HKEY orlix = Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orlix");
    char name[8];
    DWORD length = 5;  // "Kinds" and its terminator need 6
    EXPECT_EQ(RegEnumKeyExA(orlix, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    length = 6;
    EXPECT_EQ(RegEnumKeyExA(orlix, 0, name, &length, nullptr, nullptr, nullptr, nullptr), kSuccess);
    EXPECT_STREQ(name, "Kinds");
    EXPECT_EQ(length, 5u);
    length = sizeof name;
    EXPECT_EQ(RegEnumKeyExA(orlix, 1, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
}

TEST_F(Registry, Utf16FileAndNamesBeyondAscii) {
    env.CopyCommonRegistration("utf16le.reg");
    HKEY wide = Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orlix\\Wide");
    BYTE data[64] = {};
    DWORD size = sizeof data;
    DWORD type = 0;
    // "中文 text": 7 units; through A, UTF-8 with one zero byte.
    EXPECT_EQ(RegQueryValueExA(wide, "GRÜSSE", nullptr, &type, data, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExA(wide, "GRÜßE", nullptr, &type, data, &size), kSuccess);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size),
              std::string("中文 text\0", 12));
    size = sizeof data;
    EXPECT_EQ(RegQueryValueExW(wide, PLATFORM_TEXT("grüße"), nullptr, &type, data, &size),
              kSuccess);
    EXPECT_EQ(size, 16u);
    DWORD longestName = 0;
    DWORD longestData = 0;
    RegQueryInfoKeyA(wide, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     &longestName, &longestData, nullptr, nullptr);
    // Windows counts Unicode characters here, five; the POSIX layer counts
    // the A functions' bytes (registry_posix_test.cpp). Either leaves room
    // for the name's five characters.
    EXPECT_GE(longestName, 5u);
    EXPECT_EQ(longestData, 26u) << "wide default";

    // The longest data as it is stored: three characters of three UTF-8
    // bytes each are 8 bytes in UTF-16 with the terminator, 10 through A.
    env.WriteCommonRegistration("cjk.reg",
                                "Windows Registry Editor Version 5.00\n"
                                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orlix\\Cjk]\n"
                                "\"Text\"=\"中文字\"\n");
    longestData = 0;
    EXPECT_EQ(RegQueryInfoKeyA(Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orlix\\Cjk"), nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestData,
                               nullptr, nullptr),
              kSuccess);
    EXPECT_EQ(longestData, 8u);
}

TEST_F(Registry, LaterFilesOverrideEarlierOnesInNameOrder) {
    env.CopyCommonRegistration("override_later.reg", "20-later.reg");
    env.CopyCommonRegistration("override_base.reg", "10-base.reg");
    HKEY layered = Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orlix\\Layered");
    LSTATUS end = kSuccess;
    // Under Wine sorted by name (see EnumeratesValuesInTheOrderWrittenThenNoMoreItems).
    const std::vector<test_support::WideString> layeredNames =
        test_support::UnderWine()
            ? std::vector<test_support::WideString>{PLATFORM_TEXT("First"), PLATFORM_TEXT("Fourth"),
                                                    PLATFORM_TEXT("Second")}
            : std::vector<test_support::WideString>{PLATFORM_TEXT("First"), PLATFORM_TEXT("Second"),
                                                    PLATFORM_TEXT("Fourth")};
    EXPECT_EQ(ValueNames(layered, &end), layeredNames)
        << "first spelling and place kept, Third deleted";
    char data[64] = {};
    DWORD size = sizeof data;
    EXPECT_EQ(RegQueryValueExA(layered, "SECOND", nullptr, nullptr, reinterpret_cast<LPBYTE>(data),
                               &size),
              kSuccess);
    EXPECT_STREQ(data, "from the later file");
    EXPECT_EQ(OpenStatus(layered, "Removed"), ERROR_FILE_NOT_FOUND);

    // The other way round, the base file wins.
    env.RenameCommonRegistration("20-later.reg", "00-later.reg");
    HKEY reread = Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orlix\\Layered");
    size = sizeof data;
    RegQueryValueExA(reread, "Second", nullptr, nullptr, reinterpret_cast<LPBYTE>(data), &size);
    EXPECT_STREQ(data, "from the base");
    EXPECT_EQ(OpenStatus(reread, "Removed"), kSuccess);
}

}  // namespace
