#include "common/test_platform.h"

#if defined(_WIN32)

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdlib>
#include <filesystem>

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

}  // namespace test_support

#else  // POSIX

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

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

}  // namespace test_support

#endif
