// The few system services that tests need beyond the standard library:
// loading a library at run time, environment variables and the process id.
// test_platform.cpp is the one test source that tells Windows from POSIX.
#ifndef PDFSETTINGS_TESTS_COMMON_TEST_PLATFORM_H
#define PDFSETTINGS_TESTS_COMMON_TEST_PLATFORM_H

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

}  // namespace test_support

#endif
