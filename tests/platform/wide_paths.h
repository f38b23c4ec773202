// What the platform tests share: wide paths made from UTF-8 and files made
// with given bytes, permissions and modification times.
#ifndef PDFSETTINGS_TESTS_PLATFORM_WIDE_PATHS_H
#define PDFSETTINGS_TESTS_PLATFORM_WIDE_PATHS_H

#include <gtest/gtest.h>

#include <string>

#include "common/temp_config_env.h"
#include "common/test_platform.h"
#include "common/wide_text.h"
#include "platform/win_api.h"

namespace platform_test {

using test_support::WideString;

inline WideString Wide(const std::string& utf8) {
    return test_support::WideFromUtf8(utf8);
}

inline void MakeFile(const std::string& path, const std::string& bytes = "x") {
    test_support::TempConfigEnv::WriteFile(path, bytes);
}

// Sets the file's modification time to seconds and nanoseconds since 1970.
inline void SetModificationTime(const std::string& path, time_t seconds, long nanoseconds) {
    EXPECT_TRUE(test_support::SetModificationTime(path, seconds, nanoseconds)) << path;
}

inline uint64_t Intervals(const FILETIME& time) {
    return uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime;
}

}  // namespace platform_test

#endif
