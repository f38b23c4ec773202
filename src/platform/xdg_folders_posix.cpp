#include "platform/xdg_folders_posix.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform_posix {

namespace {

bool IsAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home)) return home;
    const passwd* user = getpwuid(getuid());
    if (user != nullptr && IsAbsolute(user->pw_dir)) return user->pw_dir;
    return std::string();
}

// The absolute entries of $XDG_CONFIG_DIRS, in order.
std::vector<std::string> CommonConfigEntries() {
    std::vector<std::string> entries;
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    if (dirs == nullptr) return entries;
    const std::string list(dirs);
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        if (end > start && list[start] == '/') entries.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string UserConfigFolder() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (IsAbsolute(configHome)) return configHome;
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config";
}

std::string CommonConfigFolderHolding(const std::string& below) {
    const std::vector<std::string> entries = CommonConfigEntries();
    if (entries.empty()) return "/etc/xdg";
    for (const std::string& entry : entries) {
        std::string path = entry;
        path += '/';
        path += below;
        if (IsFolder(path)) return entry;
    }
    return entries.front();
}

}  // namespace platform_posix
