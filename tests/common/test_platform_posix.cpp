// The test services over POSIX.
#include "common/test_platform.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace test_support {

LibraryHandle OpenLibrary(const char* path) {
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

void* LibrarySymbol(LibraryHandle library, const char* name) {
    return dlsym(library, name);
}

void CloseLibrary(LibraryHandle library) {
    dlclose(library);
}

std::string LastLibraryError() {
    const char* text = dlerror();
    return text != nullptr ? text : "";
}

void SetEnvironment(const char* name, const char* value) {
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

int CurrentProcessId() {
    return static_cast<int>(getpid());
}

bool UnderWine() {
    return false;
}

}  // namespace test_support

namespace test_support {

bool SetModificationTime(const std::string& path, int64_t seconds, long nanoseconds) {
    const struct timespec times[2] = {{static_cast<time_t>(seconds), nanoseconds},
                                      {static_cast<time_t>(seconds), nanoseconds}};
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool SetPermissions(const std::string& path, unsigned mode) {
    return chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

void RemoveTree(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::optional<ConfigFolders> SystemConfigFolders() {
    return std::nullopt;
}

void SyncRegistrations(const std::string&, RegistryHive) {}

void RemoveRegistrations() {}

}  // namespace test_support
