// What the editor needs of the operating system beyond the tool's own
// platform layer: random bytes for its token, a file made only where none
// is, and the user's browser. The POSIX implementation is editor_platform_posix.cpp; the Windows
// build has no editor yet.
#ifndef PDFSETTINGS_EDITOR_PLATFORM_H
#define PDFSETTINGS_EDITOR_PLATFORM_H

#include <cstdint>
#include <string>

namespace pdfsettings_tool {

// Bytes from the system's random source; ToolError when it gives none.
std::string SystemRandomBytes(size_t count);

// Makes a new empty file at the path, failing when any file is there;
// empty, or the system's reason.
std::string CreateNewFile(const std::string& path);
// Removes a file; quietly does nothing when it cannot.
void RemoveFileQuietly(const std::string& path);

// Socket options for the editor's listening socket: the port is its alone
// while it listens (no second listener shares it, as SO_REUSEPORT would
// allow), and free again at once after it stops.
void UseExclusivePort(intptr_t socket);

// Opens the address in the user's browser without waiting for it. The
// address holds the token, and a program's arguments are visible to every
// user of the machine, so the browser is given a page in a folder
// only this user can read, which forwards to the address; the page is
// removed with this object.
class BrowserLaunch {
public:
    BrowserLaunch() = default;
    ~BrowserLaunch();
    BrowserLaunch(const BrowserLaunch&) = delete;
    BrowserLaunch& operator=(const BrowserLaunch&) = delete;

    // False when no browser could be started.
    bool Open(const std::string& address);

private:
    std::string folder_;
    std::string page_;
};

}  // namespace pdfsettings_tool

#endif
