/*
 * Gives the editor its operating-system services twice over, once for Windows and once for POSIX,
 * with the same results to the caller: random bytes, a lock on a settings file, creation of a file
 * that must not exist yet, a socket option and the opening of a browser page. The lock is advisory
 * between cooperating runs and is bound to an open handle, so it lasts until Release closes that
 * handle. After locking, TryAcquire checks that the path still names the locked file, since a save
 * may replace the file rather than rewrite it. Random bytes throw on failure, while the other
 * calls report through their result or ignore errors.
 */
#include "editor_platform.h"

#include "tool_error.h"
#include "unicode.h"

#ifdef _WIN32
#define _CRT_RAND_S
#include <shellapi.h>
#include <stdlib.h>
#include <windows.h>
#include <winsock2.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#endif

namespace pdfsettings_tool {

#ifdef _WIN32

namespace {

// wchar_t is 16 bits on Windows, so each UTF-16 unit is copied as it is and surrogate pairs stay
// intact.
std::wstring Wide(const std::string& utf8) {
    const std::u16string units = Utf8ToUtf16(utf8);
    return std::wstring(units.begin(), units.end());
}

// FormatMessageA allocates the text itself, which is why the address of the pointer is passed and
// LocalFree must follow. System messages end in a line break, which is trimmed so that the reason
// fits inside a sentence.
std::string SystemReason(DWORD code) {
    char* text = nullptr;
    FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string reason = text != nullptr ? text : "system error " + std::to_string(code);
    if (text != nullptr) LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
    return reason;
}

// FILE_SHARE_DELETE matters here: without it, another process could not rename or replace the file
// while this handle is open.
HANDLE OpenShared(const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool SameFile(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return GetFileInformationByHandle(a, &first) != 0 &&
           GetFileInformationByHandle(b, &second) != 0 &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

// The same byte as the tool's lock: beyond any settings file, so that
// locking it never stops a reader.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;
// Together the two halves give offset 0x7FFFFFFFFFFFFFFE, and TryAcquire locks one byte there.
// Windows allows locking a range past the end of the file.
constexpr DWORD kLockOffsetLow = 0xFFFFFFFE;

}  // namespace

// Each rand_s word yields up to four bytes, lowest first. For a count of 6, the second word gives
// two bytes and the rest of it is dropped.
std::string SystemRandomBytes(size_t count) {
    std::string bytes;
    while (bytes.size() < count) {
        unsigned int word = 0;
        if (rand_s(&word) != 0) throw ToolError("the system gave no random numbers");
        for (int i = 0; i < 4 && bytes.size() < count; ++i) {
            bytes += static_cast<char>((word >> (8 * i)) & 0xFF);
        }
    }
    return bytes;
}

// Any lock already held is dropped first, even if the new attempt then fails. The reason is
// written only for Failed; Busy leaves it untouched.
SettingsFileLock::Outcome SettingsFileLock::TryAcquire(const std::string& path,
                                                       std::string* reason) {
    Release();
    const std::wstring wide = Wide(path);
    HANDLE file = OpenShared(wide);
    if (file == INVALID_HANDLE_VALUE) {
        *reason = SystemReason(GetLastError());
        return Outcome::Failed;
    }
    OVERLAPPED where{};
    where.Offset = kLockOffsetLow;
    where.OffsetHigh = kLockOffsetHigh;
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where) ==
        0) {
        // The code is read before CloseHandle, which could overwrite it.
        const DWORD code = GetLastError();
        CloseHandle(file);
        if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) return Outcome::Busy;
        *reason = SystemReason(code);
        return Outcome::Failed;
    }
    // Opens the path afresh to compare volume and file index with the locked handle. A lock on a
    // replaced file would exclude nobody who opens the path now.
    HANDLE current = OpenShared(wide);
    const bool same = current != INVALID_HANDLE_VALUE && SameFile(file, current);
    if (current != INVALID_HANDLE_VALUE) CloseHandle(current);
    if (!same) {
        // Another run put a new file in place while this one locked the old.
        CloseHandle(file);
        return Outcome::Busy;
    }
    native_ = reinterpret_cast<intptr_t>(file);
    return Outcome::Locked;
}

void SettingsFileLock::Release() {
    if (native_ != -1) CloseHandle(reinterpret_cast<HANDLE>(native_));
    native_ = -1;
}

// CREATE_NEW makes the existence check and the creation one step, so two runs cannot both succeed.
// An empty result means success and leaves a zero-length file behind.
std::string CreateNewFile(const std::string& path) {
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return SystemReason(GetLastError());
    CloseHandle(file);
    return "";
}

void RemoveFileQuietly(const std::string& path) {
    DeleteFileW(Wide(path).c_str());
}

// Must be called before bind to have effect. It keeps other sockets from binding the same port,
// even with SO_REUSEADDR.
void UseExclusivePort(intptr_t socket) {
    BOOL yes = TRUE;
    setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
               reinterpret_cast<const char*>(&yes), sizeof yes);
}

BrowserLaunch::~BrowserLaunch() = default;

bool BrowserLaunch::Open(const std::string& address) {
    const auto answer = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", Wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success as a value above 32; smaller ones are error codes.
    return answer > 32;
}

#else

std::string SystemRandomBytes(size_t count) {
    std::string bytes(count, '\0');
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ToolError(std::string("/dev/urandom: ") + std::strerror(errno));
    size_t done = 0;
    // read may deliver less than asked, so the loop continues from the bytes done. An interrupted
    // call is retried, while end of file counts as failure.
    while (done < count) {
        const ssize_t got = read(fd, &bytes[done], count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            close(fd);
            throw ToolError("the system gave no random numbers");
        }
        done += static_cast<size_t>(got);
    }
    close(fd);
    return bytes;
}

SettingsFileLock::Outcome SettingsFileLock::TryAcquire(const std::string& path,
                                                       std::string* reason) {
    Release();
    // Non-blocking, so that a FIFO in a settings folder does not stop the server.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return Outcome::Failed;
    }
    struct stat locked {};
    // Opening a directory or FIFO for reading can succeed, so the type is checked on the
    // descriptor itself.
    if (fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
        close(fd);
        *reason = "not a regular file";
        return Outcome::Failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        close(fd);
        if (code == EWOULDBLOCK) return Outcome::Busy;
        *reason = std::strerror(code);
        return Outcome::Failed;
    }
    struct stat current {};
    // If inode 10 was locked but a rename has since put inode 11 at the path, the answer is Busy
    // and the caller may try again.
    if (stat(path.c_str(), &current) != 0 || current.st_dev != locked.st_dev ||
        current.st_ino != locked.st_ino) {
        // Another run put a new file in place while this one locked the old.
        close(fd);
        return Outcome::Busy;
    }
    native_ = fd;
    return Outcome::Locked;
}

void SettingsFileLock::Release() {
    if (native_ != -1) close(static_cast<int>(native_));
    native_ = -1;
}

std::string CreateNewFile(const std::string& path) {
    // With O_EXCL, an existing symbolic link also makes the call fail, even a dangling one.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return std::strerror(errno);
    close(fd);
    return "";
}

void RemoveFileQuietly(const std::string& path) {
    unlink(path.c_str());
}

void UseExclusivePort(intptr_t socket) {
    int yes = 1;
    setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// The page goes first, because rmdir removes only an empty folder. The object must outlive the
// browser's reading of the page.
BrowserLaunch::~BrowserLaunch() {
    if (!page_.empty()) unlink(page_.c_str());
    if (!folder_.empty()) rmdir(folder_.c_str());
}

// xdg-open receives only the URL of a private page that redirects, so the address and its token do
// not show in the process arguments.
bool BrowserLaunch::Open(const std::string& address) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = runtime != nullptr && *runtime != '\0'       ? runtime
                          : temporary != nullptr && *temporary != '\0' ? temporary
                                                                       : "/tmp";
    pattern += "/pdfsettings-edit-XXXXXX";
    // mkdtemp makes the folder with mode 0700.
    if (mkdtemp(pattern.data()) == nullptr) return false;
    folder_ = pattern;
    page_ = folder_ + "/open.html";
    const int fd = open(page_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Cleared so that the destructor does not unlink a page this call never created; the
        // folder is still removed.
        page_.clear();
        return false;
    }
    // The address is the server's origin and a hexadecimal token: nothing to escape.
    const std::string html =
        "<!doctype html><meta charset=\"utf-8\"><title>pdfsettings</title>"
        "<meta http-equiv=\"refresh\" content=\"0;url=" +
        address + "\"><a href=\"" + address + "\">Open the settings editor</a>\n";
    const bool written = write(fd, html.data(), html.size()) == static_cast<ssize_t>(html.size());
    close(fd);
    if (!written) return false;
    const std::string url = "file://" + page_;

    // xdg-open returns once the browser runs; a second child reaps it so that
    // the server never waits for the browser.
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // The first child exits at once, leaving the second to be adopted and reaped by the
        // system. _exit skips the exit handlers and stdio buffers inherited from the server.
        if (fork() == 0) {
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, STDIN_FILENO);
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
            execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // True means the intermediate child exited normally, not that a browser appeared: the 127 of a
    // failed execlp is not seen here.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#endif

}  // namespace pdfsettings_tool
