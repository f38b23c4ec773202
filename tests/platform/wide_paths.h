// What the platform tests share: wide paths made from UTF-8 and files made
// with given bytes, permissions and modification times.
#ifndef PDFSETTINGS_TESTS_PLATFORM_WIDE_PATHS_H
#define PDFSETTINGS_TESTS_PLATFORM_WIDE_PATHS_H

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "common/temp_config_env.h"
#include "platform/wide_text_posix.h"
#include "platform/win_api.h"

namespace platform_test {

inline std::u16string Wide(const std::string& utf8) {
    return platform_posix::WideFromUtf8(utf8.data(), utf8.size());
}

inline void MakeFile(const std::string& path, const std::string& bytes = "x") {
    test_support::TempConfigEnv::WriteFile(path, bytes);
}

// Sets the file's modification time to seconds and nanoseconds since 1970.
inline void SetModificationTime(const std::string& path, time_t seconds, long nanoseconds) {
    const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

inline uint64_t Intervals(const FILETIME& time) {
    return uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime;
}

}  // namespace platform_test

#endif
