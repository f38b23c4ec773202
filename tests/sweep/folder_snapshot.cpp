#include "folder_snapshot.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace sweep {

namespace {

std::string BytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "<unreadable>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

FolderSnapshot SnapshotOf(const std::vector<std::string>& folders) {
    FolderSnapshot snapshot;
    for (const std::string& folder : folders) {
        std::error_code failed;
        std::filesystem::recursive_directory_iterator walk(folder, failed);
        for (; !failed && walk != std::filesystem::recursive_directory_iterator();
             walk.increment(failed)) {
            const std::filesystem::path& path = walk->path();
            snapshot[path.u8string()] = walk->is_directory() ? "<folder>" : BytesOf(path);
        }
    }
    return snapshot;
}

std::vector<std::string> Differences(const FolderSnapshot& before, const FolderSnapshot& after,
                                     const std::string& mayChange,
                                     const std::vector<std::string>& allowed) {
    std::vector<std::string> differences;
    for (const auto& [path, bytes] : before) {
        const auto now = after.find(path);
        if (now == after.end()) {
            differences.push_back("gone: " + path);
        } else if (now->second != bytes) {
            const bool expected = path == mayChange && std::find(allowed.begin(), allowed.end(),
                                                                 now->second) != allowed.end();
            if (!expected) {
                differences.push_back("changed: " + path + " (" +
                                      std::to_string(now->second.size()) + " bytes)");
            }
        }
    }
    for (const auto& entry : after) {
        if (before.count(entry.first) == 0) differences.push_back("new: " + entry.first);
    }
    return differences;
}

}  // namespace sweep
