/*
 * Runs the editor as a child process and reaches it through a pipe and HTTP. The constructor
 * forks, joins the child's two output streams in one pipe, and blocks until the printed address
 * yields port and token. QuitAndWait uses these to ask for an exit and reaps the child; the
 * destructor kills and reaps one still recorded in pid_. The constructor and Output append to the
 * same output_, so startup text stays in later reports.
 */
#include "editor_process.h"

#include <fcntl.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <stdexcept>

namespace editor_test {

EditorProcess::EditorProcess(const std::vector<std::pair<std::string, std::string>>& environment,
                             const std::vector<std::string>& args, bool openBrowser) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // An editor outlives no test process, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        for (const auto& variable : environment) {
            if (variable.second.empty()) {
                // An empty value means that the variable is removed, not set to nothing.
                unsetenv(variable.first.c_str());
            } else {
                setenv(variable.first.c_str(), variable.second.c_str(), 1);
            }
        }
        std::vector<std::string> all = {PDFSETTINGS_TOOL_PATH, "edit"};
        if (!openBrowser) all.push_back("--no-browser");
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        argv.reserve(all.size() + 1);
        for (std::string& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // While the parent held a write end, a child that died early would give no end of file, only
    // the 30 second timeout.
    close(pipeFds[1]);
    outFd_ = pipeFds[0];
    const std::regex printed(R"(answers at (http://127\.0\.0\.1:([0-9]+)/\?token=([0-9a-f]+))\n)");
    std::smatch match;
    while (!std::regex_search(output_, match, printed)) {
        pollfd p{outFd_, POLLIN, 0};
        char piece[4096];
        // The 30 seconds apply to each piece of output, not to the whole start. Timeout, error and
        // end of file all end up as n <= 0.
        const ssize_t n = poll(&p, 1, 30000) > 0 ? read(outFd_, piece, sizeof piece) : -1;
        if (n <= 0) {
            // The destructor does not run for a constructor that throws.
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            close(outFd_);
            throw std::runtime_error("the editor printed no address: " + output_);
        }
        output_.append(piece, static_cast<size_t>(n));
    }
    address_ = match[1];
    port_ = std::stoi(match[2]);
    token_ = match[3];
}

EditorProcess::~EditorProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (outFd_ >= 0) close(outFd_);
}

std::string EditorProcess::Output() {
    for (;;) {
        pollfd p{outFd_, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) break;
        char piece[4096];
        const ssize_t n = read(outFd_, piece, sizeof piece);
        if (n <= 0) break;
        output_.append(piece, static_cast<size_t>(n));
    }
    return output_;
}

int EditorProcess::QuitAndWait() {
    httplib::Client client("127.0.0.1", port_);
    client.Post("/api/quit", {{"X-PDFSettings-Token", token_}}, "{}", "application/json");
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) return -1;
    // The process is reaped, so its number may be used again; -1 keeps the destructor from
    // signalling it.
    pid_ = -1;
    // A child ended by SIGKILL gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool Eventually(const std::function<bool()>& condition, int attempts) {
    for (int i = 0; i < attempts; ++i) {
        if (condition()) return true;
        usleep(100 * 1000);
    }
    return false;
}

}  // namespace editor_test
