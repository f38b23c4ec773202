#include "platform/file_attributes_posix.h"

namespace platform_posix {

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kEpochDifference = 11644473600;
constexpr int64_t kIntervalsPerSecond = 10000000;

}  // namespace

bool IsReadOnly(const struct stat& info) {
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

DWORD AttributesOf(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    DWORD attributes = FILE_ATTRIBUTE_ARCHIVE;
    if (IsReadOnly(info)) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

FILETIME FileTimeOf(const struct timespec& time) {
    const int64_t seconds = static_cast<int64_t>(time.tv_sec) + kEpochDifference;
    FILETIME result{0, 0};
    if (seconds < 0) return result;
    const uint64_t intervals = static_cast<uint64_t>(seconds) * kIntervalsPerSecond +
                               static_cast<uint64_t>(time.tv_nsec) / 100;
    result.dwLowDateTime = static_cast<DWORD>(intervals & 0xFFFFFFFFu);
    result.dwHighDateTime = static_cast<DWORD>(intervals >> 32);
    return result;
}

}  // namespace platform_posix
