// SHGetFolderPathW over the XDG base directories: the user's application
// data is $XDG_CONFIG_HOME or $HOME/.config, the common one the first entry
// of $XDG_CONFIG_DIRS or /etc/xdg.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/wide_text_posix.h"
#include "platform/win_api.h"

namespace {

// Only absolute paths count; the XDG rules ignore relative ones.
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

std::string UserConfigFolder() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (IsAbsolute(configHome)) return configHome;
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config";
}

std::string CommonConfigFolder() {
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    if (dirs != nullptr) {
        const std::string list(dirs);
        size_t start = 0;
        while (start <= list.size()) {
            size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            std::string entry = list.substr(start, end - start);
            if (IsAbsolute(entry.c_str())) return entry;
            start = end + 1;
        }
    }
    return "/etc/xdg";
}

// Makes the folder and the folders above it; failures are left to the caller
// to see when it uses the folder.
void MakeFolders(const std::string& folder, mode_t mode) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = slash == std::string::npos ? folder : folder.substr(0, slash);
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return;
        if (slash == std::string::npos) return;
    }
}

HRESULT FolderPath(int folder, LPWSTR path) {
    const bool create = (folder & CSIDL_FLAG_CREATE) != 0;
    std::string found;
    switch (folder & ~CSIDL_FLAG_CREATE) {
        case CSIDL_APPDATA:
            found = UserConfigFolder();
            break;
        case CSIDL_COMMON_APPDATA:
            found = CommonConfigFolder();
            break;
        default:
            return E_INVALIDARG;
    }
    if (found.empty()) return E_FAIL;
    // Like Windows, no trailing separator (the root folder keeps its own).
    while (found.size() > 1 && found.back() == '/') found.pop_back();
    bool valid = true;
    const std::u16string wide = platform_posix::WideFromUtf8(found.data(), found.size(), &valid);
    if (!valid || wide.size() >= MAX_PATH) return E_FAIL;
    // A folder that cannot be made (a user cannot make /etc/xdg) is still
    // answered, as Windows answers a folder it cannot write.
    // The user's folder is private, as the XDG rules ask.
    if (create) MakeFolders(found, (folder & ~CSIDL_FLAG_CREATE) == CSIDL_APPDATA ? 0700 : 0755);
    for (size_t i = 0; i < wide.size(); ++i) path[i] = wide[i];
    path[wide.size()] = 0;
    return S_OK;
}

}  // namespace

HRESULT SHGetFolderPathW(HWND /*owner*/, int folder, HANDLE /*token*/, DWORD flags, LPWSTR path) {
    if (path == nullptr || flags > 1) return E_INVALIDARG;
    path[0] = 0;
    try {
        return FolderPath(folder, path);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
