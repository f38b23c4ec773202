#include "editor_platform.h"

#include "base/tool_error.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace pdfsettings_tool {

std::string SystemRandomBytes(size_t count) {
    std::string bytes(count, '\0');
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ToolError(std::string("/dev/urandom: ") + std::strerror(errno));
    size_t done = 0;
    while (done < count) {
        const ssize_t got = read(fd, &bytes[done], count - done);
        if (got < 0 && errno == EINTR) continue;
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
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return std::strerror(errno);
    close(fd);
    return "";
}

void RemoveFileQuietly(const std::string& path) {
    unlink(path.c_str());
}

void UseExclusivePort(intptr_t socket) {
    int yes = 1;
    setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

BrowserLaunch::~BrowserLaunch() {
    if (!page_.empty()) unlink(page_.c_str());
    if (!folder_.empty()) rmdir(folder_.c_str());
}

bool BrowserLaunch::Open(const std::string& address) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = runtime != nullptr && *runtime != '\0'       ? runtime
                          : temporary != nullptr && *temporary != '\0' ? temporary
                                                                       : "/tmp";
    pattern += "/pdfsettings-edit-XXXXXX";
    // mkdtemp makes the folder with mode 0700.
    if (mkdtemp(pattern.data()) == nullptr) return false;
    folder_ = pattern;
    page_ = folder_ + "/open.html";
    const int fd = open(page_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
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
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace pdfsettings_tool
