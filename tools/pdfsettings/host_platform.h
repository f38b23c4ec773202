// What the tool needs of the operating system beyond standard C++: loading
// a dynamic library, the executable's own folder, whether standard output
// is a terminal, and binary standard streams. The one file that differs
// between Windows and POSIX is host_platform.cpp.
#ifndef PDFSETTINGS_TOOL_HOST_PLATFORM_H
#define PDFSETTINGS_TOOL_HOST_PLATFORM_H

#include <string>

namespace pdfsettings_tool {

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary() { Close(); }
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Loads the library at a UTF-8 path; false with a reason on failure.
    bool Open(const std::string& path, std::string* reason);
    void* Symbol(const char* name) const;
    void Close();
    // Forgets the library without unloading it: the process's end unloads it.
    void KeepLoaded() { handle_ = nullptr; }

private:
    void* handle_ = nullptr;
};

// The file name of the component library on this system.
const char* ComponentLibraryFileName();
// The folder that holds the running executable, without a trailing separator;
// empty when the system cannot tell.
std::string ExecutableFolder();
char PathSeparator();
bool StandardOutputIsTerminal();
// Standard input and output carry bytes unchanged (no line-end translation).
void UseBinaryStandardStreams();

}  // namespace pdfsettings_tool

#endif
