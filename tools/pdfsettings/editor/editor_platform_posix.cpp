/*
 * Carries out the editor's system requests with POSIX calls, plus Linux's /proc and TCP_INFO for
 * looking at its own sockets. Failures come back in the return value, except that missing random
 * bytes raise ToolError. OpenConnections and CutConnection work as a pair: the first records a
 * socket number with its inode, and the second acts only while both still match. BrowserLaunch
 * keeps the paths it has made in its members, so that its destructor can remove them after Open
 * has succeeded or failed.
 */
#include "editor_platform.h"

#include "base/tool_error.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace pdfsettings_tool {

std::string SystemRandomBytes(size_t count) {
    std::string bytes(count, '\0');
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ToolError(std::string("/dev/urandom: ") + std::strerror(errno));
    size_t done = 0;
    // A read may give fewer bytes than asked, so each pass continues where the last one ended; a
    // count of 0 reads nothing.
    while (done < count) {
        const ssize_t got = read(fd, &bytes[done], count - done);
        if (got < 0 && errno == EINTR) continue;
        // End of file counts as failure too: retrying on 0 bytes would loop forever.
        if (got <= 0) {
            close(fd);
            throw ToolError("the system gave no random numbers");
        }
        done += static_cast<size_t>(got);
    }
    close(fd);
    return bytes;
}

std::string CreateNewFile(const std::string& path) {
    // O_EXCL makes the check and the creation one step, so no file can slip in between them, and a
    // link at the path fails even when it leads nowhere. The umask narrows mode 0666.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return std::strerror(errno);
    close(fd);
    return "";
}

void RemoveFileQuietly(const std::string& path) {
    unlink(path.c_str());
}

std::string FileIdentity(const std::string& path) {
    struct stat entry {};
    struct stat target {};
    // A link that leads nowhere passes lstat but fails stat, so it gives the empty answer as well.
    if (lstat(path.c_str(), &entry) != 0 || stat(path.c_str(), &target) != 0) return "";
    const auto text = [](const struct stat& s) {
        return std::to_string(s.st_dev) + ":" + std::to_string(s.st_ino);
    };
    // A link with inode 12 on device 5 that leads to inode 40 there gives "5:12>5:40"; the file
    // itself gives "5:40>5:40".
    return text(entry) + ">" + text(target);
}

namespace {

// Uses the socket's inode number as its identity; 0 stands for a closed number or a descriptor
// that is no socket.
uint64_t SocketIdentity(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)) return 0;
    return static_cast<uint64_t>(status.st_ino);
}

}  // namespace

std::vector<OpenConnection> OpenConnections(int port) {
    std::vector<OpenConnection> found;
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) return found;
    while (const dirent* entry = readdir(folder)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Skips "." and "..", which hold no number, and the descriptor that this listing itself
        // has open.
        if (end == entry->d_name || *end != '\0' || fd == dirfd(folder)) continue;
        const int socket = static_cast<int>(fd);
        const uint64_t identity = SocketIdentity(socket);
        if (identity == 0) continue;
        int listening = 0;
        socklen_t size = sizeof listening;
        // The listening socket has the same local port, and reporting it would let a caller cut
        // the server off from new connections.
        if (getsockopt(socket, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || listening) {
            continue;
        }
        sockaddr_in local{};
        socklen_t length = sizeof local;
        // An accepted connection keeps the server's port as its local port, while a client's end
        // has it as the remote one.
        if (getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
            local.sin_family != AF_INET || ntohs(local.sin_port) != port) {
            continue;
        }
        tcp_info info{};
        socklen_t infoSize = sizeof info;
        if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &infoSize) != 0) continue;
        found.push_back({socket, identity, info.tcpi_bytes_received});
    }
    closedir(folder);
    return found;
}

void CutConnection(const OpenConnection& connection) {
    const int socket = static_cast<int>(connection.socket);
    // The socket number is the serving thread's to close; one closed and
    // taken by a new connection meanwhile is left alone.
    if (SocketIdentity(socket) == connection.identity) shutdown(socket, SHUT_RDWR);
}

void UseExclusivePort(intptr_t socket) {
    int yes = 1;
    // Lets bind succeed while connections of an earlier run linger in TIME_WAIT; it has to be set
    // before the bind.
    setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

BrowserLaunch::~BrowserLaunch() {
    // The page goes first because rmdir removes only an empty folder.
    if (!page_.empty()) unlink(page_.c_str());
    if (!folder_.empty()) rmdir(folder_.c_str());
}

bool BrowserLaunch::Open(const std::string& address) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* temporary = std::getenv("TMPDIR");
    // A variable that is set but empty counts as unset.
    std::string pattern = runtime != nullptr && *runtime != '\0'       ? runtime
                          : temporary != nullptr && *temporary != '\0' ? temporary
                                                                       : "/tmp";
    pattern += "/pdfsettings-edit-XXXXXX";
    // mkdtemp makes the folder with mode 0700.
    if (mkdtemp(pattern.data()) == nullptr) return false;
    // mkdtemp has replaced the X's in the pattern, so this is the folder's real name.
    folder_ = pattern;
    page_ = folder_ + "/open.html";
    const int fd = open(page_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Forgets the page that was not made here, so the destructor removes the folder alone.
        page_.clear();
        return false;
    }
    // The address is the server's origin and a hexadecimal token: nothing to escape.
    const std::string html =
        "<!doctype html><meta charset=\"utf-8\"><title>pdfsettings</title>"
        "<meta http-equiv=\"refresh\" content=\"0;url=" +
        address + "\"><a href=\"" + address + "\">Open the settings editor</a>\n";
    const bool written = write(fd, html.data(), html.size()) == static_cast<ssize_t>(html.size());
    close(fd);
    if (!written) return false;
    const std::string url = "file://" + page_;

    // xdg-open returns once the browser runs; a second child reaps it so that
    // the server never waits for the browser.
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        if (fork() == 0) {
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, STDIN_FILENO);
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
            execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
            // Reached only when exec fails; _exit skips the exit handlers and buffered output
            // copied from the server.
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    // A signal can interrupt the wait, and the first child would then stay unreaped.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace pdfsettings_tool
