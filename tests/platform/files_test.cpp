// The file functions: whole files written and read back, and the Windows
// codes for each way a call fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/test_platform.h"
#include "file_fixtures.h"

using platform_test::Files;
using platform_test::MakeFile;
using platform_test::Wide;

namespace {

TEST_F(Files, WritesAndReadsAWholeFileUnderAUnicodeName) {
    const std::string path = Path("Prüfung 中文.joboptions");
    HANDLE out = Open(path, GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(out, "hello\0world", 11, &written, nullptr));
    EXPECT_EQ(written, 11u);
    EXPECT_TRUE(FlushFileBuffers(out));
    EXPECT_TRUE(CloseHandle(out));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(path))) << "the name on disk";

    HANDLE in = Open(path, GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(in, &size));
    EXPECT_EQ(size.QuadPart, 11);
    char bytes[32] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(in, bytes, sizeof bytes, &read, nullptr));
    EXPECT_EQ(std::string(bytes, read), std::string("hello\0world", 11));
    ASSERT_TRUE(ReadFile(in, bytes, sizeof bytes, &read, nullptr));
    EXPECT_EQ(read, 0u) << "at the end a read succeeds with nothing";
    EXPECT_TRUE(CloseHandle(in));
    EXPECT_FALSE(CloseHandle(in));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Files, RewritingAnExistingFileTruncatesItAndSaysItExisted) {
    const std::string path = Path("settings.joboptions");
    MakeFile(path, "a much longer old content");
    HANDLE out = Open(path, GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(out, "new", 3, &written, nullptr));
    CloseHandle(out);
    EXPECT_EQ(std::filesystem::file_size(path), 3u);
}

struct OpenCase {
    const char* name;
    std::string path;  // below the test's folder
    DWORD access;
    DWORD disposition;
    DWORD error;
};

TEST_F(Files, OpenFailuresAnswerWindowsCodes) {
    MakeFile(Path("present.txt"));
    MakeFile(Path("readonly.txt"));
    ASSERT_TRUE(test_support::SetPermissions(Path("readonly.txt"), 0444));
    std::filesystem::create_directories(Path("folder"));
    const OpenCase cases[] = {
        {"missing file", "absent.txt", GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {"missing folder", "nowhere/absent.txt", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {"a file as folder", "present.txt/inside", GENERIC_READ, OPEN_EXISTING,
         ERROR_PATH_NOT_FOUND},
        {"new over existing", "present.txt", GENERIC_WRITE, CREATE_NEW, ERROR_FILE_EXISTS},
        {"a folder", "folder", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
        // The permission bits decide, even for root, as the read-only
        // attribute does on Windows.
        {"read-only for writing", "readonly.txt", GENERIC_WRITE, OPEN_EXISTING,
         ERROR_ACCESS_DENIED},
        {"unknown disposition", "present.txt", GENERIC_READ, 99, ERROR_INVALID_PARAMETER},
    };
    for (const OpenCase& c : cases) {
        // Wine lets root write a read-only file (its attribute is the
        // permission bits, and root may write anything); Windows refuses.
        if (test_support::UnderWine() && c.path == "readonly.txt") continue;
        const HANDLE opened = Open(Path(c.path), c.access, c.disposition);
        EXPECT_EQ(opened, INVALID_HANDLE_VALUE) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        if (opened != INVALID_HANDLE_VALUE) CloseHandle(opened);
    }
    HANDLE readOnly = Open(Path("readonly.txt"), GENERIC_READ, OPEN_EXISTING);
    EXPECT_NE(readOnly, INVALID_HANDLE_VALUE) << "reading a read-only file is fine";
    CloseHandle(readOnly);
}

TEST_F(Files, AttributesComeFromTheModeAndThePermissionBits) {
    MakeFile(Path("plain.txt"));
    MakeFile(Path("locked.txt"));
    ASSERT_TRUE(test_support::SetPermissions(Path("locked.txt"), 0444));
    MakeFile(Path("group.txt"));
    ASSERT_TRUE(test_support::SetPermissions(Path("group.txt"), 0464));
    EXPECT_EQ(GetFileAttributesW(Wide(Path("plain.txt")).c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_NE(GetFileAttributesW(Wide(Path("locked.txt")).c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(GetFileAttributesW(Wide(Path("group.txt")).c_str()) & FILE_ATTRIBUTE_READONLY, 0u)
        << "any write bit makes the file writable";
    EXPECT_EQ(GetFileAttributesW(Wide(env.Root()).c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(Wide(Path("absent")).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesW(Wide(Path("absent/deeper")).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(Files, CreatesFoldersOneLevelAtATime) {
    EXPECT_TRUE(CreateDirectoryW(Wide(Path("made")).c_str(), nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(Path("made")));
    EXPECT_FALSE(CreateDirectoryW(Wide(Path("made")).c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectoryW(Wide(Path("a/b")).c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(Files, DeletesAndMovesAsWindowsDoes) {
    MakeFile(Path("one"), "1");
    MakeFile(Path("two"), "2");
    EXPECT_FALSE(MoveFileExW(Wide(Path("one")).c_str(), Wide(Path("two")).c_str(), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileExW(Wide(Path("one")).c_str(), Wide(Path("two")).c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_FALSE(std::filesystem::exists(Path("one")));
    EXPECT_EQ(std::filesystem::file_size(Path("two")), 1u);

    ASSERT_TRUE(test_support::SetPermissions(Path("two"), 0444));
    EXPECT_FALSE(DeleteFileW(Wide(Path("two")).c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << "read-only";
    ASSERT_TRUE(test_support::SetPermissions(Path("two"), 0644));
    EXPECT_TRUE(DeleteFileW(Wide(Path("two")).c_str()));
    EXPECT_FALSE(DeleteFileW(Wide(Path("two")).c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Files, ReplacementTakesTheReplacedFilesPlace) {
    MakeFile(Path("settings"), "old");
    MakeFile(Path("settings.new"), "new content");
    ASSERT_TRUE(ReplaceFileW(Wide(Path("settings")).c_str(), Wide(Path("settings.new")).c_str(),
                             nullptr, REPLACEFILE_WRITE_THROUGH, nullptr, nullptr));
    EXPECT_FALSE(std::filesystem::exists(Path("settings.new")));
    EXPECT_EQ(std::filesystem::file_size(Path("settings")), 11u);

    EXPECT_FALSE(ReplaceFileW(Wide(Path("absent")).c_str(), Wide(Path("settings")).c_str(), nullptr,
                              0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(std::filesystem::exists(Path("settings"))) << "nothing moved";
}

}  // namespace
