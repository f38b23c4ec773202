// Directory search: wildcards without regard to case, the folder's own
// order, what a found entry says (attributes, size, FILETIME to the
// 100 nanoseconds), and the codes at each end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/test_platform.h"
#include "file_fixtures.h"

using platform_test::DirectorySearch;
using platform_test::Intervals;
using platform_test::MakeFile;
using platform_test::Wide;
using test_support::WideString;

namespace {

// The folder's entries as the system lists them (readdir, FindFirstFileW),
// kept when keep says so.
template <typename Keep>
std::vector<WideString> FolderOrder(const std::string& folder, Keep keep) {
    std::vector<WideString> names;
    std::error_code failed;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::u8path(folder), failed)) {
        const std::string name = entry.path().filename().u8string();
        if (keep(name)) names.push_back(Wide(name));
    }
    return names;
}

TEST_F(DirectorySearch, PatternIgnoresCaseAndEntriesComeInTheFoldersOrder) {
    for (const char* name : {"Standard.joboptions", "PRESS.JOBOPTIONS", "notes.txt",
                             "old.joboptions.bak", "Grüße.JobOptions", "x.joboption"}) {
        MakeFile(Path(name));
    }
    DWORD end = 0;
    const std::vector<WideString> names = Names(Path("*.joboptions"), &end);
    EXPECT_EQ(end, static_cast<DWORD>(ERROR_NO_MORE_FILES));
    const auto expected = FolderOrder(env.Root(), [](const std::string& name) {
        return name == "Standard.joboptions" || name == "PRESS.JOBOPTIONS" ||
               name == "Grüße.JobOptions";
    });
    EXPECT_EQ(names, expected);
    EXPECT_EQ(names.size(), 3u);
}

TEST_F(DirectorySearch, QuestionMarkStarAndCaseFoldingBeyondAscii) {
    for (const char* name : {"a1.txt", "a22.txt", "ÄRGER.txt", "Σ.txt"}) MakeFile(Path(name));
    DWORD end = 0;
    EXPECT_EQ(Names(Path("a?.txt"), &end), std::vector<WideString>{PLATFORM_TEXT("a1.txt")});
    EXPECT_EQ(Names(Path("ärger.TXT"), &end), std::vector<WideString>{PLATFORM_TEXT("ÄRGER.txt")});
    EXPECT_EQ(Names(Path("σ.*"), &end), std::vector<WideString>{PLATFORM_TEXT("Σ.txt")});
    EXPECT_EQ(Names(Path("*2*"), &end), std::vector<WideString>{PLATFORM_TEXT("a22.txt")});
    // A star with nothing left to match at the end of the name.
    EXPECT_EQ(Names(Path("a1.txt*"), &end), std::vector<WideString>{PLATFORM_TEXT("a1.txt")});
    EXPECT_EQ(Names(Path("A1*.TXT**"), &end), std::vector<WideString>{PLATFORM_TEXT("a1.txt")});
    EXPECT_EQ(Names(Path("*.TXT"), &end).size(), 4u);
}

TEST_F(DirectorySearch, ANameWithoutWildcardsFindsThatFileInAnySpelling) {
    MakeFile(Path("Standard.joboptions"));
    MakeFile(Path("Standard.joboptions.bak"));
    DWORD end = 0;
    for (const char* spelling : {"Standard.joboptions", "standard.JOBOPTIONS"}) {
        EXPECT_EQ(Names(Path(spelling), &end),
                  std::vector<WideString>{PLATFORM_TEXT("Standard.joboptions")})
            << spelling << ": the name as it is stored";
        EXPECT_EQ(end, static_cast<DWORD>(ERROR_NO_MORE_FILES));
    }
}

TEST_F(DirectorySearch, FoundEntryCarriesAttributesSizeAndLastWriteTime) {
    const std::string path = Path("dated.joboptions");
    MakeFile(path, std::string(1234, 'x'));
    ASSERT_TRUE(test_support::SetPermissions(path, 0444));
    // 2026-12-22T13:51:59.123456789Z: the nanoseconds below 100 are cut.
    platform_test::SetModificationTime(path, 1797947519, 123456789);
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(Wide(path).c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    const uint64_t expected = (uint64_t{1797947519} + 11644473600u) * 10000000u + 1234567u;
    EXPECT_EQ(Intervals(found.ftLastWriteTime), expected);
    EXPECT_EQ(found.ftLastWriteTime.dwLowDateTime, static_cast<DWORD>(expected & 0xFFFFFFFFu));
    EXPECT_EQ(found.nFileSizeLow, 1234u);
    EXPECT_EQ(found.nFileSizeHigh, 0u);
    EXPECT_NE(found.dwFileAttributes & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(WideString(found.cFileName), PLATFORM_TEXT("dated.joboptions"));
}

TEST_F(DirectorySearch, FoldersAreFoundAndMarked) {
    std::filesystem::create_directories(Path("sub.joboptions"));
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(Wide(Path("*.joboptions")).c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_NE(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(found.dwFileAttributes & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(DirectorySearch, NothingToFindAnswersWhyNot) {
    MakeFile(Path("a.txt"));
    DWORD end = 0;
    EXPECT_TRUE(Names(Path("*.joboptions"), &end).empty());
    EXPECT_EQ(end, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(Names(Path("missing/*.joboptions"), &end).empty());
    EXPECT_EQ(end, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(Names(Path(""), &end).empty()) << "a folder path with no name part";
    EXPECT_EQ(end, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    WIN32_FIND_DATAW found{};
    EXPECT_FALSE(FindNextFileW(INVALID_HANDLE_VALUE, &found));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
