// Whole-file reading and writing, and the file-system changes the component
// makes, over POSIX with Windows' answers and error codes.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/xattr.h>
#endif

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/file_attributes_posix.h"
#include "platform/handles_posix.h"
#include "platform/last_error_posix.h"
#include "platform/platform_faults_posix.h"
#include "platform/wide_text_posix.h"
#include "platform/win_api.h"

using platform_faults::Kind;
using platform_faults::ShouldFail;
using platform_posix::Fail;
using platform_posix::FailFromErrno;
using platform_posix::PathFromWide;
using platform_posix::SetLastErrorCode;

namespace {

// Flags of open(2) for a disposition; -1 for one Windows does not know.
int OpenFlagsOf(DWORD disposition) {
    switch (disposition) {
        case CREATE_NEW:
            return O_CREAT | O_EXCL;
        case CREATE_ALWAYS:
            return O_CREAT | O_TRUNC;
        case OPEN_EXISTING:
            return 0;
        case OPEN_ALWAYS:
            return O_CREAT;
        case TRUNCATE_EXISTING:
            return O_TRUNC;
        default:
            return -1;
    }
}

bool StatOf(const std::string& path, struct stat* info) {
    return stat(path.c_str(), info) == 0;
}

// Syncs the folder holding path, so that a rename in it is on disk.
void SyncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

#if defined(__linux__)
// Copies one extended attribute; false when it cannot be read or written.
bool CopyAttribute(int fd, int modelFd, const char* name) {
    const ssize_t size = fgetxattr(modelFd, name, nullptr, 0);
    if (size < 0) return false;
    std::string value(static_cast<size_t>(size), '\0');
    const ssize_t got = fgetxattr(modelFd, name, &value[0], value.size());
    return got >= 0 && fsetxattr(fd, name, value.data(), static_cast<size_t>(got), 0) == 0;
}
#endif

// Gives a file just made the extended attributes of the template, as Windows
// passes a file's security descriptor and named streams on to the file that
// replaces it. The access list (a POSIX ACL) must come along: without it the
// group bits, which then stand for the list's mask, would open the file to
// its whole group and shut out the users the list names. The others (a
// user's own attributes, a security label) come along where the system lets
// them. True when the template has none, or its file system keeps none.
bool TakeExtendedAttributes(int fd, int modelFd) {
#if defined(__linux__)
    const ssize_t size = flistxattr(modelFd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    std::string names(static_cast<size_t>(size), '\0');
    const ssize_t got = flistxattr(modelFd, &names[0], names.size());
    if (got < 0) return false;
    names.resize(static_cast<size_t>(got));
    // The names follow each other, each ended by a zero byte.
    for (size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
        const char* name = names.c_str() + at;
        if (!CopyAttribute(fd, modelFd, name) &&
            std::strcmp(name, "system.posix_acl_access") == 0) {
            return false;
        }
    }
    return true;
#else
    static_cast<void>(fd);
    static_cast<void>(modelFd);
    return true;
#endif
}

// Gives a file just made the template's permission bits, owner, group and
// extended attributes, through its descriptor. False when the system refuses one
// of them.
bool TakeTemplate(int fd, int modelFd, const struct stat& model) {
    struct stat made {};
    if (fstat(fd, &made) != 0) return false;
    if (made.st_uid != model.st_uid || made.st_gid != model.st_gid) {
        // The owner first: a change of owner clears the set-id bits.
        const uid_t owner = made.st_uid != model.st_uid ? model.st_uid : static_cast<uid_t>(-1);
        const gid_t group = made.st_gid != model.st_gid ? model.st_gid : static_cast<gid_t>(-1);
        if (fchown(fd, owner, group) != 0) return false;
    }
    return fchmod(fd, model.st_mode & 07777) == 0 && TakeExtendedAttributes(fd, modelFd);
}

// The flags of open(2) for the access asked for. A handle without access
// only tells about the file: it needs no permission and, for a pipe, no
// writer at the other end.
int AccessFlagsOf(DWORD desiredAccess, DWORD disposition) {
    const bool reads = (desiredAccess & GENERIC_READ) != 0;
    const bool writes = (desiredAccess & GENERIC_WRITE) != 0;
    if (reads && writes) return O_RDWR;
    if (writes) return O_WRONLY;
    if (reads) return O_RDONLY;
#ifdef O_PATH
    if (disposition == OPEN_EXISTING) return O_PATH;
#endif
    static_cast<void>(disposition);
    return O_RDONLY | O_NONBLOCK;
}

HANDLE OpenWide(LPCWSTR fileName, DWORD desiredAccess, DWORD creationDisposition,
                DWORD flagsAndAttributes, HANDLE templateFile) {
    std::string path;
    if (!PathFromWide(fileName, &path) || path.empty()) {
        Fail(path.empty() && fileName != nullptr ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    int flags = OpenFlagsOf(creationDisposition);
    const bool writes = (desiredAccess & GENERIC_WRITE) != 0;
    if (flags < 0 || ((flags & O_TRUNC) != 0 && !writes)) {
        Fail(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    struct stat model {};
    int modelFd = -1;
    if (templateFile != nullptr) {
        const platform_posix::OpenFile* from = platform_posix::FindOpenFile(templateFile);
        if (from == nullptr) {
            Fail(ERROR_INVALID_HANDLE);
            return INVALID_HANDLE_VALUE;
        }
        modelFd = from->fd;
        if (fstat(from->fd, &model) != 0) {
            FailFromErrno();
            return INVALID_HANDLE_VALUE;
        }
    }
    if (ShouldFail(Kind::Open)) {
        Fail(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    struct stat before {};
    const bool existed = StatOf(path, &before);
    if (existed) {
        // Windows opens no folder as a file, and honours the read-only
        // attribute even for administrators.
        if (S_ISDIR(before.st_mode)) {
            Fail(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        if (creationDisposition == CREATE_NEW) {
            Fail(ERROR_FILE_EXISTS);
            return INVALID_HANDLE_VALUE;
        }
        if (writes && platform_posix::IsReadOnly(before)) {
            Fail(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
    }
    flags |= O_CLOEXEC | AccessFlagsOf(desiredAccess, creationDisposition);
    // A file made after a template is private until it has the template's
    // owner and bits: nobody else can open it in between.
    const bool fromTemplate = templateFile != nullptr && !existed;
    mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
    if (fromTemplate) mode = 0600;
    int fd;
    do {
        fd = open(path.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        FailFromErrno(path.c_str());
        return INVALID_HANDLE_VALUE;
    }
    if (fromTemplate && !TakeTemplate(fd, modelFd, model)) {
        close(fd);
        unlink(path.c_str());
        Fail(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // A handle without access was opened without waiting for a pipe's
    // writer; whatever is done with it later waits as usual.
    if ((flags & O_NONBLOCK) != 0) {
        const int status = fcntl(fd, F_GETFL);
        if (status >= 0) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    }
    auto* file = new (std::nothrow) platform_posix::OpenFile;
    if (file == nullptr) {
        close(fd);
        Fail(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    file->fd = fd;
    file->access = desiredAccess & (GENERIC_READ | GENERIC_WRITE);
    try {
        file->path = path;
        platform_posix::AddOpenFile(file);
    } catch (const std::bad_alloc&) {
        close(fd);
        delete file;
        Fail(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    // Windows reports that CREATE_ALWAYS or OPEN_ALWAYS found the file.
    const bool mayCreate =
        creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS;
    SetLastErrorCode(mayCreate && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return file;
}

// write(2) with SIGPIPE held back: a pipe whose reader has gone fails the
// write with EPIPE, as on Windows, instead of ending the host's process.
ssize_t WriteQuietly(int fd, const char* from, size_t count) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t before;
    if (pthread_sigmask(SIG_BLOCK, &pipeSignal, &before) != 0) return write(fd, from, count);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
    const ssize_t written = write(fd, from, count);
    const int error = errno;
    if (written < 0 && error == EPIPE && !wasPending) {
        // The signal this write raised goes; one that was there stays.
        const struct timespec now {};
        while (sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return written;
}

// rename(2) that fails with EEXIST where a name came after it was looked
// at, instead of replacing what is there now.
int MoveWithoutReplacing(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
    // A second name, which link(2) gives only where none is, then the first
    // one goes.
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST) return -1;
    // A file system without links: the look before is all there is.
    struct stat taken {};
    if (lstat(to.c_str(), &taken) == 0) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from.c_str(), to.c_str());
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Gives the file at path, which must still be the one looked at, the
// permission bits of model.
bool TakeModeOf(const std::string& path, const struct stat& looked, const struct stat& model) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    const bool taken =
        fstat(fd, &info) == 0 && SameFile(info, looked) && fchmod(fd, model.st_mode & 07777) == 0;
    close(fd);
    return taken;
}

// The absolute path, every link resolved, that names the open file now; empty
// with the last error set when no name leads to it any more.
std::string FinalPathOf(const platform_posix::OpenFile& file) {
    struct stat opened {};
    if (fstat(file.fd, &opened) != 0) {
        FailFromErrno();
        return std::string();
    }
    std::string path;
    // The system's own record of the descriptor, where it keeps one; else
    // the name it was opened by.
    const std::string record = "/proc/self/fd/" + std::to_string(file.fd);
    char target[PATH_MAX + 1];
    const ssize_t length = readlink(record.c_str(), target, PATH_MAX);
    if (length > 0 && target[0] == '/') path.assign(target, static_cast<size_t>(length));
    struct stat named {};
    if (path.empty() || stat(path.c_str(), &named) != 0 || !SameFile(named, opened)) {
        char* resolved = realpath(file.path.c_str(), nullptr);
        path = resolved != nullptr ? resolved : "";
        std::free(resolved);
        if (path.empty() || stat(path.c_str(), &named) != 0 || !SameFile(named, opened)) {
            Fail(ERROR_FILE_NOT_FOUND);
            return std::string();
        }
    }
    return path;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD /*shareMode*/,
                   LPSECURITY_ATTRIBUTES /*securityAttributes*/, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile) {
    try {
        return OpenWide(fileName, desiredAccess, creationDisposition, flagsAndAttributes,
                        templateFile);
    } catch (const std::bad_alloc&) {
        Fail(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
              LPOVERLAPPED /*overlapped*/) {
    if (bytesRead != nullptr) *bytesRead = 0;
    platform_posix::OpenFile* open = platform_posix::FindOpenFile(file);
    if (open == nullptr) return Fail(ERROR_INVALID_HANDLE);
    if (buffer == nullptr && bytesToRead != 0) return Fail(ERROR_INVALID_PARAMETER);
    if ((open->access & GENERIC_READ) == 0) return Fail(ERROR_ACCESS_DENIED);
    if (ShouldFail(Kind::Read)) return Fail(ERROR_READ_FAULT);
    auto* into = static_cast<char*>(buffer);
    DWORD done = 0;
    // Windows delivers everything up to the end of the file in one call.
    while (done < bytesToRead) {
        const ssize_t n = read(open->fd, into + done, bytesToRead - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (bytesRead != nullptr) *bytesRead = done;
            return Fail(errno == EISDIR ? ERROR_ACCESS_DENIED : ERROR_READ_FAULT);
        }
        if (n == 0) break;
        done += static_cast<DWORD>(n);
    }
    if (bytesRead != nullptr) *bytesRead = done;
    SetLastErrorCode(ERROR_SUCCESS);
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED /*overlapped*/) {
    if (bytesWritten != nullptr) *bytesWritten = 0;
    platform_posix::OpenFile* open = platform_posix::FindOpenFile(file);
    if (open == nullptr) return Fail(ERROR_INVALID_HANDLE);
    if (buffer == nullptr && bytesToWrite != 0) return Fail(ERROR_INVALID_PARAMETER);
    if ((open->access & GENERIC_WRITE) == 0) return Fail(ERROR_ACCESS_DENIED);
    if (ShouldFail(Kind::Write)) return Fail(ERROR_DISK_FULL);
    const auto* from = static_cast<const char*>(buffer);
    DWORD done = 0;
    while (done < bytesToWrite) {
        const ssize_t n = WriteQuietly(open->fd, from + done, bytesToWrite - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (bytesWritten != nullptr) *bytesWritten = done;
            return FailFromErrno();
        }
        done += static_cast<DWORD>(n);
    }
    if (bytesWritten != nullptr) *bytesWritten = done;
    SetLastErrorCode(ERROR_SUCCESS);
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) {
    platform_posix::OpenFile* open = platform_posix::FindOpenFile(file);
    if (open == nullptr) return Fail(ERROR_INVALID_HANDLE);
    if (size == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    struct stat info {};
    if (fstat(open->fd, &info) != 0) return FailFromErrno();
    size->QuadPart = static_cast<LONGLONG>(info.st_size);
    return TRUE;
}

DWORD GetFileType(HANDLE file) {
    platform_posix::OpenFile* open = platform_posix::FindOpenFile(file);
    if (open == nullptr) {
        Fail(ERROR_INVALID_HANDLE);
        return FILE_TYPE_UNKNOWN;
    }
    struct stat info {};
    if (fstat(open->fd, &info) != 0) {
        FailFromErrno();
        return FILE_TYPE_UNKNOWN;
    }
    SetLastErrorCode(ERROR_SUCCESS);
    if (S_ISREG(info.st_mode) || S_ISBLK(info.st_mode)) return FILE_TYPE_DISK;
    if (S_ISCHR(info.st_mode)) return FILE_TYPE_CHAR;
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return FILE_TYPE_PIPE;
    return FILE_TYPE_UNKNOWN;
}

DWORD GetFinalPathNameByHandleW(HANDLE file, LPWSTR filePath, DWORD filePathLength, DWORD flags) {
    try {
        platform_posix::OpenFile* open = platform_posix::FindOpenFile(file);
        if (open == nullptr) return Fail(ERROR_INVALID_HANDLE);
        if (flags != (FILE_NAME_NORMALIZED | VOLUME_NAME_DOS)) return Fail(ERROR_INVALID_PARAMETER);
        const std::string path = FinalPathOf(*open);
        if (path.empty()) return FALSE;
        const std::u16string wide = platform_posix::WideFromUtf8(path.data(), path.size());
        if (wide.size() >= filePathLength || filePath == nullptr) {
            return static_cast<DWORD>(wide.size() + 1);
        }
        for (size_t i = 0; i < wide.size(); ++i) filePath[i] = wide[i];
        filePath[wide.size()] = 0;
        SetLastErrorCode(ERROR_SUCCESS);
        return static_cast<DWORD>(wide.size());
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

BOOL FlushFileBuffers(HANDLE file) {
    platform_posix::OpenFile* open = platform_posix::FindOpenFile(file);
    if (open == nullptr) return Fail(ERROR_INVALID_HANDLE);
    if (fsync(open->fd) != 0 && errno != EINVAL) return Fail(ERROR_WRITE_FAULT);
    return TRUE;
}

BOOL CloseHandle(HANDLE object) {
    platform_posix::OpenFile* open = platform_posix::RemoveOpenFile(object);
    if (open == nullptr) return Fail(ERROR_INVALID_HANDLE);
    const int result = close(open->fd);
    delete open;
    // The descriptor is gone either way; a failed close lost written data.
    if (result != 0 && errno != EINTR) return Fail(ERROR_WRITE_FAULT);
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR fileName) {
    try {
        std::string path;
        if (!PathFromWide(fileName, &path)) return Fail(ERROR_INVALID_NAME);
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0) return FailFromErrno(path.c_str());
        if (S_ISDIR(info.st_mode)) return Fail(ERROR_ACCESS_DENIED);
        if (S_ISREG(info.st_mode) && platform_posix::IsReadOnly(info)) {
            return Fail(ERROR_ACCESS_DENIED);
        }
        if (unlink(path.c_str()) != 0) return FailFromErrno(path.c_str());
        return TRUE;
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags) {
    try {
        std::string from;
        std::string to;
        if (!PathFromWide(existingFileName, &from) || !PathFromWide(newFileName, &to)) {
            return Fail(ERROR_INVALID_NAME);
        }
        struct stat source {};
        if (lstat(from.c_str(), &source) != 0) return FailFromErrno(from.c_str());
        struct stat target {};
        if (lstat(to.c_str(), &target) == 0) {
            if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) return Fail(ERROR_ALREADY_EXISTS);
            // Windows replaces neither a folder nor a read-only file.
            if (S_ISDIR(target.st_mode) || S_ISDIR(source.st_mode)) {
                return Fail(ERROR_ACCESS_DENIED);
            }
            if (S_ISREG(target.st_mode) && platform_posix::IsReadOnly(target)) {
                return Fail(ERROR_ACCESS_DENIED);
            }
        }
        if (ShouldFail(Kind::Rename)) return Fail(ERROR_ACCESS_DENIED);
        const bool replaces = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
        const int moved = replaces || !S_ISREG(source.st_mode)
                              ? std::rename(from.c_str(), to.c_str())
                              : MoveWithoutReplacing(from, to);
        if (moved != 0) return FailFromErrno(to.c_str());
        if ((flags & MOVEFILE_WRITE_THROUGH) != 0) SyncFolderOf(to);
        return TRUE;
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

BOOL ReplaceFileW(LPCWSTR replacedFileName, LPCWSTR replacementFileName, LPCWSTR backupFileName,
                  DWORD replaceFlags, LPVOID /*exclude*/, LPVOID /*reserved*/) {
    try {
        std::string replaced;
        std::string replacement;
        if (!PathFromWide(replacedFileName, &replaced) ||
            !PathFromWide(replacementFileName, &replacement)) {
            return Fail(ERROR_INVALID_NAME);
        }
        std::string backup;
        if (backupFileName != nullptr && !PathFromWide(backupFileName, &backup)) {
            return Fail(ERROR_INVALID_NAME);
        }
        struct stat old {};
        if (stat(replaced.c_str(), &old) != 0) return FailFromErrno(replaced.c_str());
        struct stat fresh {};
        if (stat(replacement.c_str(), &fresh) != 0) return FailFromErrno(replacement.c_str());
        if (!S_ISREG(old.st_mode) || !S_ISREG(fresh.st_mode)) return Fail(ERROR_ACCESS_DENIED);
        // A read-only file cannot be replaced; both files stay as they are.
        if (platform_posix::IsReadOnly(old)) return Fail(ERROR_UNABLE_TO_REMOVE_REPLACED);
        if (ShouldFail(Kind::Rename)) return Fail(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
        // The replacement takes the replaced file's attributes, set through
        // a descriptor of the file that was looked at, never by name.
        if ((fresh.st_mode & 07777) != (old.st_mode & 07777) &&
            !TakeModeOf(replacement, fresh, old)) {
            return Fail(ERROR_ACCESS_DENIED);
        }
        // The backup is a second name of the replaced file, so that the
        // replaced name never goes missing.
        if (!backup.empty()) {
            unlink(backup.c_str());
            if (link(replaced.c_str(), backup.c_str()) != 0) {
                return Fail(ERROR_UNABLE_TO_REMOVE_REPLACED);
            }
        }
        // rename(2) swaps the names in one step: the replaced file is never
        // missing, whatever happens to the process meanwhile.
        if (std::rename(replacement.c_str(), replaced.c_str()) != 0) {
            return Fail(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
        }
        if ((replaceFlags & REPLACEFILE_WRITE_THROUGH) != 0) SyncFolderOf(replaced);
        return TRUE;
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

DWORD GetFileAttributesW(LPCWSTR fileName) {
    try {
        std::string path;
        if (!PathFromWide(fileName, &path)) {
            Fail(ERROR_INVALID_NAME);
            return INVALID_FILE_ATTRIBUTES;
        }
        struct stat info {};
        if (path.empty() || stat(path.c_str(), &info) != 0) {
            if (path.empty()) errno = ENOENT;
            FailFromErrno(path.c_str());
            return INVALID_FILE_ATTRIBUTES;
        }
        return platform_posix::AttributesOf(info);
    } catch (const std::bad_alloc&) {
        Fail(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_FILE_ATTRIBUTES;
    }
}

BOOL GetFileAttributesExW(LPCWSTR fileName, GET_FILEEX_INFO_LEVELS infoLevel,
                          LPVOID fileInformation) {
    try {
        if (infoLevel != GetFileExInfoStandard || fileInformation == nullptr) {
            return Fail(ERROR_INVALID_PARAMETER);
        }
        std::string path;
        if (!PathFromWide(fileName, &path)) return Fail(ERROR_INVALID_NAME);
        if (ShouldFail(Kind::Attributes)) return Fail(ERROR_ACCESS_DENIED);
        struct stat info {};
        if (path.empty() || stat(path.c_str(), &info) != 0) {
            if (path.empty()) errno = ENOENT;
            return FailFromErrno(path.c_str());
        }
        auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(fileInformation);
        *data = WIN32_FILE_ATTRIBUTE_DATA{};
        data->dwFileAttributes = platform_posix::AttributesOf(info);
        data->ftCreationTime = platform_posix::FileTimeOf(info.st_ctim);
        data->ftLastAccessTime = platform_posix::FileTimeOf(info.st_atim);
        data->ftLastWriteTime = platform_posix::FileTimeOf(info.st_mtim);
        if (!S_ISDIR(info.st_mode)) {
            const auto size = static_cast<uint64_t>(info.st_size);
            data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
            data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
        }
        SetLastErrorCode(ERROR_SUCCESS);
        return TRUE;
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES /*securityAttributes*/) {
    try {
        std::string path;
        if (!PathFromWide(pathName, &path)) return Fail(ERROR_INVALID_NAME);
        if (path.empty()) return Fail(ERROR_PATH_NOT_FOUND);
        if (mkdir(path.c_str(), 0777) != 0) {
            // A missing folder above is a missing path, as on Windows.
            return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND
                                        : platform_posix::ErrorFromErrno(errno, path.c_str()));
        }
        return TRUE;
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}
