#include <winsock2.h>
// After winsock2.h, which must come before windows.h.
#include <bcrypt.h>
#include <shellapi.h>
#include <windows.h>

#include <atomic>
#include <string>

#include "base/tool_error.h"
#include "editor_platform.h"
#include "platform/host_platform.h"

namespace pdfsettings_tool {
namespace {

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    const int count =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), count);
    return wide;
}

// The volume and file index of what the path names; with a link's own
// entry when followLink is false. Empty when the path names nothing.
std::string FileIndex(const std::wstring& path, bool followLink) {
    // Backup semantics opens folders too; no access right is asked for, so
    // a file another program holds open without sharing still answers.
    const DWORD flags =
        FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, flags, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "";
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    if (!known) return "";
    return std::to_string(information.dwVolumeSerialNumber) + ":" +
           std::to_string(information.nFileIndexHigh) + ":" +
           std::to_string(information.nFileIndexLow);
}

std::atomic<bool> interruptRequested{false};

BOOL WINAPI OnConsoleControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
            interruptRequested = true;
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

std::string SystemRandomBytes(size_t count) {
    std::string bytes(count, '\0');
    const NTSTATUS status =
        BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(bytes.data()), static_cast<ULONG>(count),
                        BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status < 0) throw ToolError("the system gave no random numbers");
    return bytes;
}

std::string CreateNewFile(const std::string& path) {
    // CREATE_NEW fails on anything at the path, a link included, so nothing
    // is made through a link.
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return LastSystemReason();
    CloseHandle(file);
    return "";
}

void RemoveFileQuietly(const std::string& path) {
    DeleteFileW(Wide(path).c_str());
}

std::string FileIdentity(const std::string& path) {
    const std::wstring wide = Wide(path);
    const std::string entry = FileIndex(wide, false);
    const std::string target = FileIndex(wide, true);
    if (entry.empty() || target.empty()) return "";
    return entry + ">" + target;
}

void UseExclusivePort(intptr_t socket) {
    // Without it another program could bind the same address and port with
    // SO_REUSEADDR and take the editor's connections.
    BOOL yes = TRUE;
    setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
               reinterpret_cast<const char*>(&yes), sizeof yes);
}

std::vector<OpenConnection> OpenConnections(int) {
    // Windows gives a process no list of its own sockets with the bytes each
    // has received.
    return {};
}

void CutConnection(const OpenConnection& connection) {
    shutdown(static_cast<SOCKET>(connection.socket), SD_BOTH);
}

BrowserLaunch::~BrowserLaunch() = default;

bool BrowserLaunch::Open(const std::string& address) {
    // The address alone, as a document to open: the shell hands it to the
    // user's default browser and returns at once.
    const auto started = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", Wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return started > 32;
}

InterruptWatch::InterruptWatch() {
    interruptRequested = false;
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

InterruptWatch::~InterruptWatch() {
    SetConsoleCtrlHandler(OnConsoleControl, FALSE);
}

bool InterruptWatch::Requested() const {
    return interruptRequested;
}

}  // namespace pdfsettings_tool
