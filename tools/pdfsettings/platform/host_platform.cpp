// The tool's only platform-specific code: Windows API on Windows, POSIX elsewhere.
#include "platform/host_platform.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>
#else
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#endif

namespace pdfsettings_tool {

#ifdef _WIN32

namespace {

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    const int count =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], count);
    return wide;
}

std::string Narrow(const std::wstring& wide) {
    if (wide.empty()) return std::string();
    const int count = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                          nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0], count,
                        nullptr, nullptr);
    return utf8;
}

// The system's message for an error code, without its line end and full
// stop; the code itself where the system has no message for it.
std::string SystemReason(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = length > 0 && text != nullptr ? std::wstring(text, length) : L"";
    if (text != nullptr) LocalFree(text);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' ||
                               reason.back() == L' ' || reason.back() == L'.')) {
        reason.pop_back();
    }
    return reason.empty() ? "Windows error " + std::to_string(code) : Narrow(reason);
}

}  // namespace

bool DynamicLibrary::Open(const std::string& path, std::string* reason) {
    Close();
    handle_ = LoadLibraryW(Wide(path).c_str());
    if (handle_ == nullptr) {
        *reason = SystemReason(GetLastError());
        return false;
    }
    return true;
}

void* DynamicLibrary::Symbol(const char* name) const {
    if (handle_ == nullptr) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

void DynamicLibrary::Close() {
    if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
    handle_ = nullptr;
}

const char* ComponentLibraryFileName() {
    return "pdfsettings.dll";
}

std::string ExecutableFolder() {
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size()) return std::string();
    std::wstring full(path.data(), length);
    const size_t slash = full.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::string() : Narrow(full.substr(0, slash));
}

char PathSeparator() {
    return '\\';
}

bool StandardOutputIsTerminal() {
    return _isatty(_fileno(stdout)) != 0;
}

void UseBinaryStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

void IgnoreBrokenPipeSignal() {}

namespace {

// The system's error code of the last failed write or close of standard
// output, for its words; 0 where the C runtime failed without asking it.
DWORD lastOutputError = 0;

// The errno value of a failed write or close, with the system's code kept.
int OutputFailure(int number) {
    lastOutputError = GetLastError();
    // The C runtime does not answer EPIPE for every kind of pipe that lost its reader.
    if (lastOutputError == ERROR_NO_DATA || lastOutputError == ERROR_BROKEN_PIPE) return EPIPE;
    return number != 0 ? number : EIO;
}

}  // namespace

int WriteStandardOutputBytes(const char* bytes, size_t count) {
    while (count > 0) {
        const unsigned piece = count > 0x40000000 ? 0x40000000u : static_cast<unsigned>(count);
        SetLastError(0);
        errno = 0;
        const int written = _write(_fileno(stdout), bytes, piece);
        if (written < 0) return OutputFailure(errno);
        if (written == 0) {
            SetLastError(ERROR_DISK_FULL);
            return OutputFailure(ENOSPC);
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return 0;
}

int CloseStandardOutput() {
    SetLastError(0);
    errno = 0;
    return _close(_fileno(stdout)) == 0 ? 0 : OutputFailure(errno);
}

int WritableDescriptorNamed(const std::string& /*path*/) {
    return -1;
}

int WriteDescriptorBytes(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        const unsigned piece = count > 0x40000000 ? 0x40000000u : static_cast<unsigned>(count);
        const int written = _write(fd, bytes, piece);
        if (written < 0) return errno != 0 ? errno : EIO;
        if (written == 0) return ENOSPC;
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return 0;
}

namespace {

// The lock is one byte far beyond any settings file's end: Windows locks are
// mandatory for the range they cover, and the component must still read the file.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;
constexpr DWORD kLockOffsetLow = 0xFFFFFFFE;

HANDLE OpenShared(const std::wstring& path, DWORD access) {
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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

}  // namespace

std::string StandardOutputFailureReason(int failure) {
    return lastOutputError != 0 ? SystemReason(lastOutputError) : std::strerror(failure);
}

std::string LastSystemReason() {
    return SystemReason(GetLastError());
}

std::string OpenProblem(const std::string& path, bool forWriting) {
    HANDLE file = CreateFileW(Wide(path).c_str(), forWriting ? FILE_APPEND_DATA : GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return SystemReason(GetLastError());
    CloseHandle(file);
    return std::string();
}

std::string NameProblem(const std::string& path) {
    // Made new and gone again with its handle: no other file is touched.
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_EXISTS ? std::string() : SystemReason(error);
    }
    CloseHandle(file);
    return std::string();
}

uint64_t PhysicalMemoryBytes() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) != 0 ? status.ullTotalPhys : 0;
}

std::string ProbeCreateIn(const std::string& folder) {
    return NameProblem(folder + "\\.pdfsettings-probe-" + std::to_string(GetCurrentProcessId()));
}

FileLock::Step FileLock::LockOnce(const std::string& path, const std::function<void()>* onWait,
                                  std::string* reason) {
    const std::wstring wide = Wide(path);
    HANDLE file = OpenShared(wide, GENERIC_READ);
    if (file == INVALID_HANDLE_VALUE) {
        *reason = SystemReason(GetLastError());
        return Step::Failed;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return Step::NotRegular;
    }
    OVERLAPPED where{};
    where.Offset = kLockOffsetLow;
    where.OffsetHigh = kLockOffsetHigh;
    BOOL locked =
        LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where);
    if (locked == 0 && GetLastError() == ERROR_LOCK_VIOLATION) {
        if (onWait == nullptr) {
            CloseHandle(file);
            return Step::Busy;
        }
        if (*onWait) (*onWait)();
        locked = LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &where);
    }
    if (locked == 0) {
        *reason = SystemReason(GetLastError());
        CloseHandle(file);
        return Step::Failed;
    }
    // The file another run put in place while this one waited is the one to lock.
    HANDLE current = OpenShared(wide, 0);
    const bool same = current != INVALID_HANDLE_VALUE && SameFile(file, current);
    if (current != INVALID_HANDLE_VALUE) CloseHandle(current);
    if (!same) {
        CloseHandle(file);
        return Step::Replaced;
    }
    native_ = reinterpret_cast<intptr_t>(file);
    return Step::Locked;
}

void FileLock::Release() {
    if (native_ != -1) CloseHandle(reinterpret_cast<HANDLE>(native_));
    native_ = -1;
}

#else

bool DynamicLibrary::Open(const std::string& path, std::string* reason) {
    Close();
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* error = dlerror();
        *reason = error != nullptr ? error : "unknown reason";
        return false;
    }
    return true;
}

void* DynamicLibrary::Symbol(const char* name) const {
    return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

void DynamicLibrary::Close() {
    if (handle_ != nullptr) dlclose(handle_);
    handle_ = nullptr;
}

const char* ComponentLibraryFileName() {
    return "libpdfsettings.so";
}

std::string ExecutableFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return std::string();
    const std::string full(path, static_cast<size_t>(length));
    const size_t slash = full.rfind('/');
    return slash == std::string::npos ? std::string() : full.substr(0, slash);
}

char PathSeparator() {
    return '/';
}

bool StandardOutputIsTerminal() {
    return isatty(STDOUT_FILENO) != 0;
}

void UseBinaryStandardStreams() {}

void IgnoreBrokenPipeSignal() {
    signal(SIGPIPE, SIG_IGN);
}

int WriteStandardOutputBytes(const char* bytes, size_t count) {
    return WriteDescriptorBytes(STDOUT_FILENO, bytes, count);
}

int WritableDescriptorNamed(const std::string& path) {
    std::string number;
    if (path == "/dev/stdout") {
        number = "1";
    } else if (path == "/dev/stderr") {
        number = "2";
    } else {
        for (const std::string& folder : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                          "/proc/" + std::to_string(getpid()) + "/fd/"}) {
            if (path.compare(0, folder.size(), folder) == 0) number = path.substr(folder.size());
        }
    }
    if (number.empty() || number.size() > 9 ||
        number.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    const int fd = std::stoi(number);
    const int status = fcntl(fd, F_GETFL);
    if (status < 0 || (status & O_ACCMODE) == O_RDONLY) return -1;
    return fd;
}

int WriteDescriptorBytes(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t written = write(fd, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        if (written == 0) return ENOSPC;
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return 0;
}

int CloseStandardOutput() {
    // EINTR leaves the descriptor closed on Linux; nothing was lost then.
    return close(STDOUT_FILENO) == 0 || errno == EINTR ? 0 : errno;
}

std::string StandardOutputFailureReason(int failure) {
    return std::strerror(failure);
}

std::string LastSystemReason() {
    return std::strerror(errno);
}

std::string OpenProblem(const std::string& path, bool forWriting) {
    const int flags = (forWriting ? O_WRONLY | O_APPEND : O_RDONLY) | O_NONBLOCK | O_NOCTTY;
    const int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    close(fd);
    return std::string();
}

std::string NameProblem(const std::string& path) {
    // Any byte but '/' and NUL may stand in a name: only its length can be wrong.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    const size_t length = slash == std::string::npos ? path.size() : path.size() - slash - 1;
    const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longest > 0 && length > static_cast<size_t>(longest)) return std::strerror(ENAMETOOLONG);
    return std::string();
}

uint64_t PhysicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

std::string ProbeCreateIn(const std::string& folder) {
    const std::string name = folder + "/.pdfsettings-probe-" + std::to_string(getpid());
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST ? std::string() : std::strerror(errno);
    close(fd);
    unlink(name.c_str());
    return std::string();
}

FileLock::Step FileLock::LockOnce(const std::string& path, const std::function<void()>* onWait,
                                  std::string* reason) {
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return Step::Failed;
    }
    struct stat locked {};
    if (fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
        close(fd);
        return Step::NotRegular;
    }
    int answer = flock(fd, LOCK_EX | LOCK_NB);
    if (answer != 0 && errno == EWOULDBLOCK) {
        if (onWait == nullptr) {
            close(fd);
            return Step::Busy;
        }
        if (*onWait) (*onWait)();
        while ((answer = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
    }
    if (answer != 0) {
        *reason = std::strerror(errno);
        close(fd);
        return Step::Failed;
    }
    // The file another run put in place while this one waited is the one to lock.
    struct stat current {};
    if (stat(path.c_str(), &current) != 0 || current.st_dev != locked.st_dev ||
        current.st_ino != locked.st_ino) {
        close(fd);
        return Step::Replaced;
    }
    native_ = fd;
    return Step::Locked;
}

void FileLock::Release() {
    if (native_ != -1) close(static_cast<int>(native_));
    native_ = -1;
}

#endif

bool FileLock::Acquire(const std::string& path, const std::function<void()>& onWait,
                       std::string* reason) {
    Release();
    for (;;) {
        const Step step = LockOnce(path, &onWait, reason);
        if (step == Step::Replaced) continue;
        // A file that is no regular file is never replaced, so it needs no lock.
        return step != Step::Failed;
    }
}

FileLock::Attempt FileLock::TryAcquire(const std::string& path, std::string* reason) {
    Release();
    switch (LockOnce(path, nullptr, reason)) {
        case Step::Locked:
            return Attempt::Locked;
        case Step::NotRegular:
            return Attempt::NotRegular;
        case Step::Failed:
            return Attempt::Failed;
        case Step::Busy:
        case Step::Replaced:
            break;
    }
    return Attempt::Busy;
}

}  // namespace pdfsettings_tool
