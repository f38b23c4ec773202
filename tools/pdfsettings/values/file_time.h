// The file times of settings-list entries: a Windows FILETIME (100-nanosecond
// intervals since 1601-01-01 UTC, low 32 bits first, little-endian).
#ifndef PDFSETTINGS_TOOL_FILE_TIME_H
#define PDFSETTINGS_TOOL_FILE_TIME_H

#include <optional>
#include <string>

namespace pdfsettings_tool {

// "2026-12-22T13:51:59.1234567Z" for the 8 bytes of a FILETIME; nothing for
// bytes of another length.
std::optional<std::string> FileTimeToIso(const std::string& bytes);

}  // namespace pdfsettings_tool

#endif
