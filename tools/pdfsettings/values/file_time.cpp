/*
 * Turns the eight bytes of a file time into ISO 8601 text with seven fractional digits. The bytes
 * become a tick count, which is split into days, second of day and leftover ticks. The day count
 * is moved to the 1970 epoch and becomes a civil date by integer arithmetic alone, so no time zone
 * setting can affect the result.
 */
#include "values/file_time.h"

#include <cstdint>
#include <cstdio>

namespace pdfsettings_tool {
namespace {

constexpr uint64_t kTicksPerSecond = 10000000;
constexpr int64_t kSecondsPerDay = 86400;
// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kDaysFrom1601To1970 = 134774;

// The civil date of a day count since 1970-01-01 (proleptic Gregorian).
void CivilFromDays(int64_t days, int64_t* year, unsigned* month, unsigned* day) {
    // Counts from 0000-03-01 instead, which puts the leap day at the end of its year. Day 0
    // becomes 719468: era 4, yearOfEra 369, dayOfYear 306, shiftedMonth 10, which comes out as
    // 1970-01-01.
    days += 719468;
    // Division truncates toward zero, so negative counts are lowered first to round down.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    *day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    *month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    *year = static_cast<int64_t>(yearOfEra) + era * 400 + (*month <= 2 ? 1 : 0);
}

}  // namespace

std::optional<std::string> FileTimeToIso(const std::string& bytes) {
    if (bytes.size() != 8) return std::nullopt;
    uint64_t ticks = 0;
    // Runs from the last byte to the first, because the lowest byte is stored first; the unsigned
    // cast stops bytes from 0x80 up from sign-extending.
    for (size_t i = 8; i-- > 0;) ticks = (ticks << 8) | static_cast<unsigned char>(bytes[i]);
    const uint64_t seconds = ticks / kTicksPerSecond;
    const auto fraction = static_cast<unsigned>(ticks % kTicksPerSecond);
    // Signed before the subtraction, since dates before 1970 give negative days: zero ticks give
    // -134774.
    const auto days = static_cast<int64_t>(seconds / kSecondsPerDay) - kDaysFrom1601To1970;
    const auto secondOfDay = static_cast<unsigned>(seconds % kSecondsPerDay);
    int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    CivilFromDays(days, &year, &month, &day);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02u:%02u:%02u.%07uZ",
                  static_cast<long long>(year), month, day, secondOfDay / 3600,
                  secondOfDay / 60 % 60, secondOfDay % 60, fraction);
    return std::string(text);
}

}  // namespace pdfsettings_tool
