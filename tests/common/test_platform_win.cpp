// The test services over the Windows API.
#include "common/test_platform.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace test_support {

LibraryHandle OpenLibrary(const char* path) {
    // The wide form, as a host would call it; the path may be given with '/'.
    const std::wstring wide = std::filesystem::u8path(path).make_preferred().wstring();
    return reinterpret_cast<LibraryHandle>(LoadLibraryW(wide.c_str()));
}

void* LibrarySymbol(LibraryHandle library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(LibraryHandle library) {
    FreeLibrary(static_cast<HMODULE>(library));
}

std::string LastLibraryError() {
    return "Windows error " + std::to_string(GetLastError());
}

void SetEnvironment(const char* name, const char* value) {
    // _putenv_s keeps the C runtime's copy (getenv) and the process's in step.
    _putenv_s(name, value != nullptr ? value : "");
}

int CurrentProcessId() {
    return static_cast<int>(GetCurrentProcessId());
}

bool UnderWine() {
    // Wine's ntdll exports its version; Windows' has no such function.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace test_support

namespace test_support {

namespace {

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), units);
    return wide;
}

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int units = static_cast<int>(wide.size());
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::string ShellFolder(int folder) {
    wchar_t path[MAX_PATH];
    if (SHGetFolderPathW(nullptr, folder | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path) !=
        S_OK) {
        return {};
    }
    return Utf8(path);
}

struct HiveNames {
    HKEY root;
    const wchar_t* name;
};

HiveNames NamesOf(RegistryHive hive) {
    return hive == RegistryHive::kCurrentUser
               ? HiveNames{HKEY_CURRENT_USER, L"HKEY_CURRENT_USER"}
               : HiveNames{HKEY_LOCAL_MACHINE, L"HKEY_LOCAL_MACHINE"};
}

// Keys that an import made where nothing was before, to be removed again.
std::vector<std::pair<RegistryHive, std::wstring>>& MadeKeys() {
    static std::vector<std::pair<RegistryHive, std::wstring>> keys;
    return keys;
}

void RemoveMadeKeys(RegistryHive hive) {
    std::vector<std::pair<RegistryHive, std::wstring>>& keys = MadeKeys();
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        if (it->first != hive) continue;
        const HKEY root = NamesOf(hive).root;
        RegDeleteTreeW(root, it->second.c_str());
        RegDeleteKeyW(root, it->second.c_str());
    }
    keys.erase(std::remove_if(keys.begin(), keys.end(),
                              [hive](const auto& key) { return key.first == hive; }),
               keys.end());
}

// Notes the outermost missing key on the way to path, which importing
// path will make.
void NoteMissingKey(RegistryHive hive, const std::wstring& path) {
    size_t end = 0;
    while (end != std::wstring::npos) {
        end = path.find(L'\\', end + 1);
        const std::wstring prefix = path.substr(0, end);
        HKEY key = nullptr;
        if (RegOpenKeyExW(NamesOf(hive).root, prefix.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
            MadeKeys().emplace_back(hive, prefix);
            return;
        }
        RegCloseKey(key);
    }
}

bool SameText(const std::wstring& a, const wchar_t* b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b, -1, TRUE) == CSTR_EQUAL;
}

// The file's text: UTF-16LE after a byte-order mark, else UTF-8.
std::wstring RegistrationText(const std::string& bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::wstring text((bytes.size() - 2) / 2, L'\0');
        std::memcpy(text.data(), bytes.data() + 2, text.size() * sizeof(wchar_t));
        return text;
    }
    const bool mark = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    return Wide(mark ? bytes.substr(3) : bytes);
}

// The lines of the file that concern hive, and the keys they name. A line
// that ends in a backslash goes on in the next one.
std::wstring KeepHive(const std::wstring& text, RegistryHive hive,
                      std::vector<std::wstring>* keys) {
    std::wstring kept;
    bool first = true;
    bool inHive = false;
    bool continued = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        const size_t lead = line.find_first_not_of(L" \t");
        const bool header = !first && !continued && lead != std::wstring::npos &&
                            line[lead] == L'[' && line.find(L']') != std::wstring::npos;
        if (header) {
            std::wstring key = line.substr(lead + 1, line.rfind(L']') - lead - 1);
            const bool removal = !key.empty() && key[0] == L'-';
            if (removal) key.erase(0, 1);
            const size_t slash = key.find(L'\\');
            inHive = SameText(key.substr(0, slash), NamesOf(hive).name);
            if (inHive && !removal && slash != std::wstring::npos)
                keys->push_back(key.substr(slash + 1));
        }
        if (first || inHive) kept += line + L"\r\n";
        continued = !line.empty() && line.back() == L'\\';
        first = false;
    }
    return kept;
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the registry editor's import on file; true when it says it succeeded.
bool RegImport(const std::filesystem::path& file) {
    std::wstring command = L"reg.exe import \"" + file.wstring() + L"\"";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE nul =
        CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = nul;  // its "completed successfully"
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    DWORD status = 1;
    if (started) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
    return started && status == 0;
}

}  // namespace

bool SetModificationTime(const std::string& path, int64_t seconds, long nanoseconds) {
    // 100-nanosecond units since 1601: 11644473600 seconds before 1970.
    const uint64_t intervals = static_cast<uint64_t>(seconds + 11644473600LL) * 10000000u +
                               static_cast<uint64_t>(nanoseconds / 100);
    const FILETIME time{static_cast<DWORD>(intervals), static_cast<DWORD>(intervals >> 32)};
    const std::wstring wide = std::filesystem::u8path(path).make_preferred().wstring();
    HANDLE file =
        CreateFileW(wide.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const BOOL set = SetFileTime(file, nullptr, &time, &time);
    CloseHandle(file);
    return set != FALSE;
}

bool SetPermissions(const std::string& path, unsigned mode) {
    const std::wstring wide = std::filesystem::u8path(path).make_preferred().wstring();
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    const DWORD wanted = (mode & 0222u) != 0 ? attributes & ~DWORD{FILE_ATTRIBUTE_READONLY}
                                             : attributes | FILE_ATTRIBUTE_READONLY;
    return wanted == attributes || SetFileAttributesW(wide.c_str(), wanted) != FALSE;
}

void RemoveTree(const std::string& path) {
    const std::filesystem::path root = std::filesystem::u8path(path);
    std::error_code ignored;
    for (std::filesystem::recursive_directory_iterator it(root, ignored), end; it != end;
         it.increment(ignored)) {
        SetFileAttributesW(it->path().wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    std::filesystem::remove_all(root, ignored);
}

std::optional<ConfigFolders> SystemConfigFolders() {
    return ConfigFolders{ShellFolder(CSIDL_APPDATA), ShellFolder(CSIDL_COMMON_APPDATA)};
}

void SyncRegistrations(const std::string& folder, RegistryHive hive) {
    RemoveMadeKeys(hive);
    std::vector<std::filesystem::path> files;
    std::error_code failed;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::u8path(folder), failed)) {
        std::wstring extension = entry.path().extension().wstring();
        if (entry.is_regular_file() && SameText(extension, L".reg")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return a.filename().u8string() < b.filename().u8string();
    });
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() /
        ("pdfsettings-import-" + std::to_string(CurrentProcessId()) + ".reg");
    for (const std::filesystem::path& file : files) {
        std::vector<std::wstring> keys;
        const std::wstring text = KeepHive(RegistrationText(ReadBytes(file)), hive, &keys);
        for (const std::wstring& key : keys) NoteMissingKey(hive, key);
        // UTF-16LE with a mark: the import reads a file without one in the
        // ANSI code page, not as UTF-8.
        {
            std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
            out.write("\xFF\xFE", 2);
            out.write(reinterpret_cast<const char*>(text.data()),
                      static_cast<std::streamsize>(text.size() * sizeof(wchar_t)));
        }
        EXPECT_TRUE(RegImport(scratch)) << "reg import of " << file.u8string() << " failed";
    }
    std::filesystem::remove(scratch, failed);
}

void RemoveRegistrations() {
    RemoveMadeKeys(RegistryHive::kCurrentUser);
    RemoveMadeKeys(RegistryHive::kLocalMachine);
}

}  // namespace test_support
