// What only the POSIX layer's directory search does: a folder whose names
// differ only in case, which Windows' folders cannot hold, and a handle
// that is no search, which Windows leaves undefined.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_fixtures.h"

using platform_test::DirectorySearch;
using platform_test::MakeFile;
using test_support::WideString;

namespace {

TEST_F(DirectorySearch, ANameWithoutWildcardsFindsThatFileFirst) {
    MakeFile(Path("Standard.joboptions"));
    MakeFile(Path("standard.joboptions"));
    DWORD end = 0;
    EXPECT_EQ(Names(Path("standard.joboptions"), &end),
              std::vector<WideString>{PLATFORM_TEXT("standard.joboptions")});
    EXPECT_EQ(end, static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_EQ(Names(Path("STANDARD.joboptions"), &end).size(), 2u)
        << "another spelling finds both files of a case-sensitive folder";
}

TEST_F(DirectorySearch, ClosingWhatIsNoSearchFails) {
    WIN32_FIND_DATAW found{};
    EXPECT_FALSE(FindClose(reinterpret_cast<HANDLE>(&found)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
