// What only the POSIX layer's file functions do: names as UTF-8, and the
// permission bits, which stand for the access rules that Windows keeps in
// a file's security descriptor.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "file_fixtures.h"
#include "platform/platform_faults_posix.h"

using platform_test::Files;
using platform_test::Intervals;
using platform_test::MakeFile;
using platform_test::SetModificationTime;
using platform_test::Wide;
using test_support::WideString;

namespace {

// Closes a handle of the layer however the test leaves.
struct Handle {
    explicit Handle(HANDLE opened) : handle(opened) {}
    ~Handle() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE handle;
};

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

struct TypeCase {
    const char* name;
    std::string path;
    DWORD type;
};

// What a file is, and a handle without access: it waits for no writer of a
// FIFO and reads and writes nothing.
TEST_F(Files, TellsAFileOnDiskFromADeviceAndAPipe) {
    MakeFile(Path("plain"));
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const TypeCase cases[] = {
        {"a file", Path("plain"), FILE_TYPE_DISK},
        {"the null device", "/dev/null", FILE_TYPE_CHAR},
        {"a FIFO without a writer", Path("fifo"), FILE_TYPE_PIPE},
        {"a pipe", "/dev/fd/" + std::to_string(fds[0]), FILE_TYPE_PIPE},
    };
    for (const TypeCase& c : cases) {
        const Handle probe(Open(c.path, 0, OPEN_EXISTING));
        ASSERT_NE(probe.handle, INVALID_HANDLE_VALUE) << c.name;
        EXPECT_EQ(GetFileType(probe.handle), c.type) << c.name;
        char byte = 0;
        DWORD done = 0;
        EXPECT_FALSE(ReadFile(probe.handle, &byte, 1, &done, nullptr)) << c.name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << c.name;
        EXPECT_FALSE(WriteFile(probe.handle, &byte, 1, &done, nullptr)) << c.name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << c.name;
    }
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(GetFileType(INVALID_HANDLE_VALUE), FILE_TYPE_UNKNOWN);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// A write into a pipe whose reader has gone fails as on Windows; it does not
// end the process with SIGPIPE (left at its default here, so a raised
// signal would end this test program).
TEST_F(Files, AWriteIntoAPipeWithoutReaderFailsAndTheProcessLivesOn) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const Handle out(Open("/dev/fd/" + std::to_string(fds[1]), GENERIC_WRITE, OPEN_EXISTING));
    close(fds[0]);
    close(fds[1]);
    ASSERT_NE(out.handle, INVALID_HANDLE_VALUE);
    DWORD done = 1;
    EXPECT_FALSE(WriteFile(out.handle, "settings", 8, &done, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_DATA));
    EXPECT_EQ(done, 0u);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "no SIGPIPE left behind";
}

// The final path resolves every link, answers the size it needs when the
// buffer is short, and none once no name leads to the file.
TEST_F(Files, TheFinalPathOfAFileOpenedThroughALinkIsItsTarget) {
    std::filesystem::create_directories(Path("real"));
    MakeFile(Path("real/settings"));
    std::filesystem::create_symlink(Path("real"), Path("folder link"));
    std::filesystem::create_symlink(Path("folder link/settings"), Path("link"));
    const std::string expected = std::filesystem::canonical(Path("real/settings")).string();
    const Handle probe(Open(Path("link"), 0, OPEN_EXISTING));
    ASSERT_NE(probe.handle, INVALID_HANDLE_VALUE);
    WCHAR path[MAX_PATH] = {};
    const DWORD length = GetFinalPathNameByHandleW(probe.handle, path, MAX_PATH, 0);
    EXPECT_EQ(WideString(path), Wide(expected));
    EXPECT_EQ(length, Wide(expected).size());
    EXPECT_EQ(GetFinalPathNameByHandleW(probe.handle, path, length, 0), length + 1)
        << "no room for the terminating zero";
    EXPECT_EQ(GetFinalPathNameByHandleW(probe.handle, path, MAX_PATH, 8), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    std::filesystem::remove(Path("real/settings"));
    EXPECT_EQ(GetFinalPathNameByHandleW(probe.handle, path, MAX_PATH, 0), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// A file made after a template has the template's bits, owner and group
// from the start. (The owner part needs root, the only user who may give a
// file away.)
TEST_F(Files, AFileMadeAfterATemplateHasItsOwnerAndBits) {
    MakeFile(Path("model"));
    ASSERT_EQ(chmod(Path("model").c_str(), 0640), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(Path("model").c_str(), 65534, 65534), 0);
    }
    const Handle model(Open(Path("model"), GENERIC_READ, OPEN_EXISTING));
    ASSERT_NE(model.handle, INVALID_HANDLE_VALUE);
    const Handle made(CreateFileW(Wide(Path("made")).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, model.handle));
    ASSERT_NE(made.handle, INVALID_HANDLE_VALUE);
    struct stat info {};
    ASSERT_EQ(stat(Path("made").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
    }
    DWORD done = 0;
    EXPECT_TRUE(WriteFile(made.handle, "x", 1, &done, nullptr)) << "still open for writing";
    const Handle stale(CreateFileW(Wide(Path("other")).c_str(), GENERIC_WRITE, 0, nullptr,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL, &info));
    EXPECT_EQ(stale.handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(std::filesystem::exists(Path("other")));
}

// A file with an access list (a POSIX ACL) beyond its bits passes the list
// on too: its group bits stand for the list's mask, so bits alone would
// give the whole group what the list gave one user, and take it from him.
// The list is written as the system keeps it: version 2, then tag,
// permissions and id of each entry, in the order of their tags. A user's
// own attribute comes along as well.
TEST_F(Files, AFileMadeAfterATemplateHasItsAccessListAndAttributes) {
    MakeFile(Path("model"));
    ASSERT_EQ(chmod(Path("model").c_str(), 0640), 0);
    const auto entry = [](uint16_t tag, uint16_t perms, uint32_t id) {
        std::string bytes(8, '\0');
        std::memcpy(&bytes[0], &tag, 2);
        std::memcpy(&bytes[2], &perms, 2);
        std::memcpy(&bytes[4], &id, 4);
        return bytes;
    };
    const uint32_t version = 2;
    const uint32_t none = 0xFFFFFFFF;
    const std::string list = std::string(reinterpret_cast<const char*>(&version), 4) +
                             entry(0x01, 6, none) +  // owner rw
                             entry(0x02, 6, 4242) +  // user 4242 rw
                             entry(0x04, 4, none) +  // group r
                             entry(0x10, 6, none) +  // mask rw
                             entry(0x20, 0, none);   // others nothing
    const char* const name = "system.posix_acl_access";
    if (setxattr(Path("model").c_str(), name, list.data(), list.size(), 0) != 0) {
        GTEST_SKIP() << "no access lists here: " << std::strerror(errno);
    }
    const std::string note = "kept beside the settings";
    if (setxattr(Path("model").c_str(), "user.note", note.data(), note.size(), 0) != 0) {
        GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
    }
    struct stat modelInfo {};
    ASSERT_EQ(stat(Path("model").c_str(), &modelInfo), 0);
    const Handle model(Open(Path("model"), GENERIC_READ, OPEN_EXISTING));
    ASSERT_NE(model.handle, INVALID_HANDLE_VALUE);
    const Handle made(CreateFileW(Wide(Path("made")).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, model.handle));
    ASSERT_NE(made.handle, INVALID_HANDLE_VALUE);
    std::string taken(list.size() + 64, '\0');
    const ssize_t size = getxattr(Path("made").c_str(), name, &taken[0], taken.size());
    ASSERT_GE(size, 0) << "no access list: " << std::strerror(errno);
    taken.resize(static_cast<size_t>(size));
    EXPECT_EQ(taken, list);
    std::string noted(note.size() + 16, '\0');
    const ssize_t noteSize = getxattr(Path("made").c_str(), "user.note", &noted[0], noted.size());
    ASSERT_GE(noteSize, 0) << "no user.note: " << std::strerror(errno);
    noted.resize(static_cast<size_t>(noteSize));
    EXPECT_EQ(noted, note);
    struct stat info {};
    ASSERT_EQ(stat(Path("made").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, modelInfo.st_mode & 07777);
}

// '?' and '*' are characters of a POSIX name: the attributes are those of
// the one file of that name, not of a sibling a wildcard would match.
TEST_F(Files, AttributesOfANameWithWildcardCharactersAreThatFilesOwn) {
    MakeFile(Path("a?b"), "four");
    MakeFile(Path("aXb"), "sibling");
    SetModificationTime(Path("a?b"), 1700000000, 123456789);
    SetModificationTime(Path("aXb"), 1600000000, 0);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(Wide(Path("a?b")).c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(Intervals(data.ftLastWriteTime),
              (1700000000ull + 11644473600ull) * 10000000ull + 1234567ull);
    EXPECT_EQ(data.nFileSizeLow, 4u);
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_FALSE(GetFileAttributesExW(Wide(Path("a*")).c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

std::string gComer;  // the file that comes just before the move

void ComeBeforeTheMove(platform_faults::Kind kind) {
    if (kind == platform_faults::Kind::Rename) MakeFile(gComer, "came meanwhile");
}

// A move that replaces nothing does not replace a file that took the name
// after the name was looked at.
TEST_F(Files, AMoveWithoutReplacingKeepsAFileThatCameMeanwhile) {
    MakeFile(Path("new"), "moved");
    gComer = Path("name");
    platform_faults::SetCallObserver(ComeBeforeTheMove);
    const BOOL moved = MoveFileExW(Wide(Path("new")).c_str(), Wide(Path("name")).c_str(), 0);
    const DWORD error = GetLastError();
    platform_faults::SetCallObserver(nullptr);
    EXPECT_FALSE(moved);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    std::ifstream kept(Path("name"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "came meanwhile");
    EXPECT_TRUE(std::filesystem::exists(Path("new")));
}

}  // namespace
