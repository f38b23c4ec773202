// SHGetFolderPathW over the XDG base directories: the user's application
// data is $XDG_CONFIG_HOME or $HOME/.config; the common one is the first
// entry of $XDG_CONFIG_DIRS that holds the component's settings folder, else
// the first entry, else /etc/xdg.
#include <sys/stat.h>

#include <cerrno>
#include <new>
#include <string>

#include "platform/wide_text_posix.h"
#include "platform/win_api.h"
#include "platform/xdg_folders_posix.h"

namespace {

// What the component looks for below the common folder. Windows answers one
// folder; of the XDG list, the one that has the settings installed is meant.
constexpr const char* kSettingsBelow = "Orlix/Orlix PDF/Settings";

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
            found = platform_posix::UserConfigFolder();
            break;
        case CSIDL_COMMON_APPDATA:
            found = platform_posix::CommonConfigFolderHolding(kSettingsBelow);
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
