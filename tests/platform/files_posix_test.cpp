// What only the POSIX layer's file functions do: names as UTF-8, and the
// permission bits, which stand for the access rules that Windows keeps in
// a file's security descriptor.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "file_fixtures.h"

using platform_test::Files;
using platform_test::MakeFile;
using platform_test::Wide;
using test_support::WideString;

namespace {

// No UTF-8 name stands for a lone surrogate, so the layer refuses such a
// name as invalid. (NTFS takes it as it stands; Wine refuses it as not found.)
TEST_F(Files, APathWithALoneSurrogateNamesNoFile) {
    WideString path = Wide(Path("bad"));
    path.push_back(u'\xD800');
    EXPECT_EQ(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

// ReplaceFileW keeps the replaced file's security descriptor: here its
// permission bits.
TEST_F(Files, ReplacementTakesTheReplacedFilesPermissions) {
    MakeFile(Path("settings"), "old");
    chmod(Path("settings").c_str(), 0640);
    MakeFile(Path("settings.new"), "new content");
    chmod(Path("settings.new").c_str(), 0600);
    ASSERT_TRUE(ReplaceFileW(Wide(Path("settings")).c_str(), Wide(Path("settings.new")).c_str(),
                             nullptr, REPLACEFILE_WRITE_THROUGH, nullptr, nullptr));
    struct stat info {};
    ASSERT_EQ(stat(Path("settings").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

}  // namespace
