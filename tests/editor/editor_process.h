// `pdfsettings edit --no-browser` run as a subprocess in temporary settings
// folders, with the address, port and token it prints, and an HTTP client
// for it. Stopping it through the page's Quit checks that it exits cleanly
// with the host's books at zero.
#ifndef EDITOR_EDITOR_PROCESS_H
#define EDITOR_EDITOR_PROCESS_H

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace editor_test {

class EditorProcess {
public:
    // Starts the editor with the environment and extra arguments; throws
    // when it prints no address.
    // With openBrowser, without --no-browser.
    EditorProcess(const std::vector<std::pair<std::string, std::string>>& environment,
                  const std::vector<std::string>& args = {}, bool openBrowser = false);
    // Kills a process that Quit did not stop.
    ~EditorProcess();
    EditorProcess(const EditorProcess&) = delete;
    EditorProcess& operator=(const EditorProcess&) = delete;

    int Port() const { return port_; }
    const std::string& Token() const { return token_; }
    const std::string& Address() const { return address_; }  // with the token
    // POST /api/quit, then the exit status (128 + signal when killed).
    int QuitAndWait();
    // Everything the editor printed so far.
    std::string Output();

private:
    pid_t pid_ = -1;
    int outFd_ = -1;
    std::string output_;
    std::string address_;
    std::string token_;
    int port_ = 0;
};

// Asks the condition again after each short pause, at most `attempts`
// times; false when it never held.
bool Eventually(const std::function<bool()>& condition, int attempts = 150);

}  // namespace editor_test

#endif
