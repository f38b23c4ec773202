// What the editor needs of the operating system beyond the tool's own
// platform layer: random bytes for its token, a file made only where none
// is, and the user's browser. The POSIX implementation is editor_platform_posix.cpp; the Windows
// build has no editor yet.
#ifndef PDFSETTINGS_EDITOR_PLATFORM_H
#define PDFSETTINGS_EDITOR_PLATFORM_H

#include <cstdint>
#include <string>
#include <vector>

namespace pdfsettings_tool {

// Bytes from the system's random source; ToolError when it gives none.
std::string SystemRandomBytes(size_t count);

// Makes a new empty file at the path, failing when any file is there;
// empty, or the system's reason.
std::string CreateNewFile(const std::string& path);
// Removes a file; quietly does nothing when it cannot.
void RemoveFileQuietly(const std::string& path);

// Which file a path names: its own directory entry and the file it leads
// to (the same for anything but a link); empty when it names none. Equal
// answers mean that the path still names the very same file, not one put in
// its place, whatever the bytes.
std::string FileIdentity(const std::string& path);

// Socket options for the editor's listening socket: the port is its alone
// while it listens (no second listener shares it, as SO_REUSEPORT would
// allow), and free again at once after it stops.
void UseExclusivePort(intptr_t socket);

// One connection accepted on the editor's port, as the system sees it.
struct OpenConnection {
    intptr_t socket;
    uint64_t identity;       // tells this connection from a later one on the same socket number
    uint64_t bytesReceived;  // everything the client sent so far
};

// The connections accepted on the loopback port that are open now; empty
// where the system cannot tell.
std::vector<OpenConnection> OpenConnections(int port);
// Ends both directions of the connection, if its socket is still that
// connection: the thread that serves it then sees its end and closes it.
void CutConnection(const OpenConnection& connection);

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
