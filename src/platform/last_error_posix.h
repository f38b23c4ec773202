// The calling thread's last error, as the POSIX layer's file functions
// leave it, and the Windows code for an errno.
#ifndef PDFSETTINGS_PLATFORM_LAST_ERROR_POSIX_H
#define PDFSETTINGS_PLATFORM_LAST_ERROR_POSIX_H

#include "platform/win_api.h"

namespace platform_posix {

void SetLastErrorCode(DWORD code);
// The Windows code for a failed call's errno. ENOENT is told apart as
// Windows does: ERROR_FILE_NOT_FOUND when the folder above path exists,
// ERROR_PATH_NOT_FOUND when it does not.
DWORD ErrorFromErrno(int error, const char* path = nullptr);
// Sets the last error from errno and answers FALSE, for the BOOL functions.
BOOL FailFromErrno(const char* path = nullptr);
// Sets the last error and answers FALSE.
BOOL Fail(DWORD code);

}  // namespace platform_posix

#endif
