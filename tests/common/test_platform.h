// The few system services that tests need beyond the standard library:
// loading a library at run time, environment variables, the process id, the
// application-data folders and the registry fixtures.
// test_platform_win.cpp and test_platform_posix.cpp implement them; no test
// source tells the systems apart.
#ifndef PDFSETTINGS_TESTS_COMMON_TEST_PLATFORM_H
#define PDFSETTINGS_TESTS_COMMON_TEST_PLATFORM_H

#include <cstdint>
#include <optional>
#include <string>

namespace test_support {

// A library loaded at run time (dlopen, LoadLibraryW); null when it failed.
using LibraryHandle = void*;
LibraryHandle OpenLibrary(const char* path);
void* LibrarySymbol(LibraryHandle library, const char* name);
void CloseLibrary(LibraryHandle library);
// Why the last OpenLibrary or LibrarySymbol failed, for a test's message.
std::string LastLibraryError();

// value null unsets the variable.
void SetEnvironment(const char* name, const char* value);

int CurrentProcessId();

// Whether the tests run under Wine, which answers unlike Windows in a few
// places; the tests that meet one say which. false on POSIX.
bool UnderWine();

// Sets a file's last-write time, in seconds and nanoseconds since 1970 (UTC);
// Windows keeps 100-nanosecond units and drops the rest. false on failure.
bool SetModificationTime(const std::string& path, int64_t seconds, long nanoseconds);

// Gives a file or folder the POSIX permission bits mode (chmod). Windows
// keeps only whether a file may be written, its read-only attribute: set
// when no bit of mode allows writing, as the POSIX layer reads the bits
// (SetFileAttributesW). false on failure.
bool SetPermissions(const std::string& path, unsigned mode);

// Removes a folder and everything below it, read-only files included
// (Windows refuses to delete those). Failures are ignored.
void RemoveTree(const std::string& path);

// The user's and the common application-data folder.
struct ConfigFolders {
    std::string user;
    std::string common;
};
// Windows has its own, fixed for the user (SHGetFolderPathW); tests then put
// their files there and remove them afterwards. On POSIX a test chooses them
// through the environment (XDG_CONFIG_HOME, XDG_CONFIG_DIRS): no answer.
std::optional<ConfigFolders> SystemConfigFolders();

// Registration files stand for the registry in the tests. On POSIX the
// platform layer reads the registry folders itself, so there is nothing to
// do. On Windows every *.reg file of folder is imported into the system
// registry with the registry editor's own import, in name order, keys of other
// hives left out, after removing what an earlier call for the hive imported.
enum class RegistryHive { kCurrentUser, kLocalMachine };
void SyncRegistrations(const std::string& folder, RegistryHive hive);
// Removes from the system registry every key that SyncRegistrations made.
void RemoveRegistrations();

}  // namespace test_support

#endif
