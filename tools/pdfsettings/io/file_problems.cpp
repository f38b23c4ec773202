#include "io/file_problems.h"

#include <filesystem>
#include <system_error>

#include "platform/host_platform.h"

namespace pdfsettings_tool {
namespace {

namespace fs = std::filesystem;

// Less room than this on the file system is taken for a full disk: a
// settings file is a few kilobytes.
constexpr std::uintmax_t kSlack = 65536;

std::string Reason(std::errc code) {
    return std::make_error_code(code).message();
}

}  // namespace

std::string ReadProblem(const std::string& path) {
    const fs::path native = fs::u8path(path);
    std::error_code error;
    const fs::file_status status = fs::status(native, error);
    if (fs::is_directory(status)) return Reason(std::errc::is_a_directory);
    // Opening a FIFO to look would wait for a writer, and take its data.
    if (!error && !fs::is_regular_file(status)) return std::string();
    // The system's own words for a missing or unreadable file. What opens
    // has no reason to be found here, even where it has no status (a Windows
    // device such as NUL).
    return OpenProblem(path, false);
}

std::string WriteProblem(const std::string& path) {
    const fs::path native = fs::u8path(path);
    std::error_code error;
    const fs::file_status status = fs::status(native, error);
    if (fs::is_directory(status)) return Reason(std::errc::is_a_directory);
    const bool exists = fs::exists(status);
    // A device or a FIFO is written in place; what refused it is not to be found here.
    if (exists && !fs::is_regular_file(status)) return std::string();
    fs::path folder = native.parent_path();
    if (folder.empty()) folder = ".";
    const fs::file_status folderStatus = fs::status(folder, error);
    if (error) {
        // Opening the file in it gives the system's words for a missing folder.
        const std::string problem = OpenProblem(path, true);
        return problem.empty() ? error.message() : problem;
    }
    if (!fs::is_directory(folderStatus)) return Reason(std::errc::not_a_directory);
    // The component keeps a file without write permission as it is, even for
    // a user the system would let write it.
    constexpr fs::perms kWrite =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if (exists && (status.permissions() & kWrite) == fs::perms::none)
        return "the file is read-only";
    // An existing file opened for appending and closed again: nothing of it
    // changes. A new one's name is asked about as it stands.
    std::string problem = exists ? OpenProblem(path, true) : NameProblem(path);
    if (!problem.empty()) return problem;
    std::string created = ProbeCreateIn(folder.u8string());
    if (!created.empty()) return created;
    const fs::space_info space = fs::space(folder, error);
    if (!error && space.available < kSlack) return Reason(std::errc::no_space_on_device);
    return std::string();
}

std::string WithReadReason(const std::string& path, const std::string& reported) {
    const std::string reason = ReadProblem(path);
    return reported + (reason.empty() ? "" : " (cannot read: " + reason + ")");
}

std::string WithWriteReason(const std::string& path, const std::string& reported) {
    const std::string reason = WriteProblem(path);
    return reported + (reason.empty() ? "" : " (cannot write: " + reason + ")");
}

}  // namespace pdfsettings_tool
