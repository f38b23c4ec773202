#include "platform/last_error_posix.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace platform_posix {

namespace {

thread_local DWORD tLastError = 0;

// Whether the folder that would hold path exists.
bool ParentExists(const char* path) {
    std::string parent(path);
    while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
    const size_t slash = parent.rfind('/');
    if (slash == std::string::npos) return true;  // relative to the working folder
    parent.resize(slash == 0 ? 1 : slash);
    struct stat info {};
    return stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

void SetLastErrorCode(DWORD code) {
    tLastError = code;
}

DWORD ErrorFromErrno(int error, const char* path) {
    switch (error) {
        case 0:
            return ERROR_SUCCESS;
        case ENOENT:
            return path == nullptr || ParentExists(path) ? ERROR_FILE_NOT_FOUND
                                                         : ERROR_PATH_NOT_FOUND;
        case ENOTDIR:
        case ELOOP:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY:
        case EBUSY:
            return ERROR_ACCESS_DENIED;
        case EEXIST:
        case ENOTEMPTY:
            return ERROR_ALREADY_EXISTS;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case EBADF:
            return ERROR_INVALID_HANDLE;
        case EXDEV:
            return ERROR_NOT_SAME_DEVICE;
        case EINVAL:
        case EILSEQ:
            return ERROR_INVALID_NAME;
        case EPIPE:
            return ERROR_NO_DATA;  // the reading end of the pipe is closed
        case EMFILE:
        case ENFILE:
            return ERROR_TOO_MANY_OPEN_FILES;
        default:
            return ERROR_GEN_FAILURE;
    }
}

BOOL FailFromErrno(const char* path) {
    tLastError = ErrorFromErrno(errno, path);
    return FALSE;
}

BOOL Fail(DWORD code) {
    tLastError = code;
    return FALSE;
}

}  // namespace platform_posix

DWORD GetLastError() {
    return platform_posix::tLastError;
}
