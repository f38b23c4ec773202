/*
 * Starts a program in a child process, captures its standard output and error through pipes or a
 * pseudo-terminal, and turns its end into one status number. Run does this in one call, while
 * Started splits it into a start, waits for error text and a finish. Both read until the streams
 * close and only then wait for the process, since a child blocked on a full pipe would not exit.
 * TempFolders supplies the folders and variables that point a run at settings of its own.
 */
#include "tool_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tool_test {
namespace {

// Runs in the forked child and never returns. execv does not search PATH, so the program must be
// given as a path. If it cannot be started, the child leaves with 127 through _exit, which skips
// the exit handlers and stream buffers copied from the test process.
[[noreturn]] void ExecTool(const Invocation& invocation) {
    // Entries apply in order and overwrite, so the last one wins: PDFSETTINGS_LIBRARY cleared by
    // Environment() and then added with a path ends up set.
    for (const auto& variable : invocation.environment) {
        if (variable.second.empty()) {
            unsetenv(variable.first.c_str());
        } else {
            setenv(variable.first.c_str(), variable.second.c_str(), 1);
        }
    }
    std::vector<char*> argv;
    std::string program =
        invocation.program.empty() ? std::string(PDFSETTINGS_TOOL_PATH) : invocation.program;
    argv.push_back(program.data());
    // argv points into program and this copy, so neither may change before execv.
    std::vector<std::string> args = invocation.args;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

// One piece of what a descriptor delivers; at its end, the descriptor is
// closed and set to -1.
void Collect(int& fd, std::string& into) {
    char buffer[8192];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // Zero is the end of the stream, and a read error is taken as the end too.
    if (n > 0) {
        into.append(buffer, static_cast<size_t>(n));
    } else {
        close(fd);
        fd = -1;
    }
}

// Feeds input to one descriptor while collecting two others, until both close.
void Pump(int inputFd, const std::string& input, int outFd, int errFd, Outcome& outcome) {
    size_t written = 0;
    // With nothing to send, closing at once gives the tool an end of input instead of an endless
    // wait.
    if (inputFd >= 0 && input.empty()) {
        close(inputFd);
        inputFd = -1;
    }
    while (outFd >= 0 || errFd >= 0) {
        std::vector<pollfd> fds;
        if (inputFd >= 0) fds.push_back({inputFd, POLLOUT, 0});
        if (outFd >= 0) fds.push_back({outFd, POLLIN, 0});
        if (errFd >= 0) fds.push_back({errFd, POLLIN, 0});
        // The limit of 60000 ms starts anew with each wait, so a long run passes as long as
        // something keeps happening on a descriptor.
        if (poll(fds.data(), fds.size(), 60000) <= 0) throw std::runtime_error("the tool hangs");
        for (const pollfd& p : fds) {
            // A hang-up also sets revents, though only POLLIN was asked for; the read that follows
            // then finds the end.
            if (p.revents == 0) continue;
            if (p.fd == inputFd) {
                const ssize_t n = write(inputFd, input.data() + written, input.size() - written);
                if (n > 0) written += static_cast<size_t>(n);
                // A failed write means the tool no longer takes input: the rest is dropped, while
                // its output is still collected.
                if (n < 0 || written == input.size()) {
                    close(inputFd);
                    inputFd = -1;
                }
                continue;
            }
            Collect(p.fd == outFd ? outFd : errFd, p.fd == outFd ? outcome.out : outcome.err);
        }
    }
    if (inputFd >= 0) close(inputFd);
}

// Waits again when a signal interrupts the wait. Death by SIGKILL, signal 9, comes back as 137.
int Status(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

// Standard output as the invocation wants it, in the child before exec.
void RedirectOutput(const Invocation& invocation) {
    if (!invocation.outputPath.empty()) {
        const int fd = open(invocation.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) _exit(126);
        dup2(fd, 1);
        close(fd);
    } else if (invocation.outputClosed) {
        // Writes to this pipe fail with EPIPE. SIGPIPE is ignored when the tool starts, because
        // the SIG_IGN set in Run carries over fork and exec.
        int closed[2];
        if (pipe(closed) != 0) _exit(126);
        dup2(closed[1], 1);
        close(closed[0]);
        close(closed[1]);
    }
}

// Counts without overlap, so "aa" occurs twice in "aaaa". The fragment must not be empty, as the
// search moves on by its length.
size_t Occurrences(const std::string& text, const std::string& fragment) {
    size_t count = 0;
    for (size_t at = text.find(fragment); at != std::string::npos;
         at = text.find(fragment, at + fragment.size())) {
        ++count;
    }
    return count;
}

}  // namespace

Started::Started(const Invocation& invocation) {
    signal(SIGPIPE, SIG_IGN);
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {null, out[0], out[1], err[0], err[1]}) close(fd);
        ExecTool(invocation);
    }
    // The parent must give up its copies of the writing ends, or reading would never reach the
    // end.
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
}

Started::~Started() {
    // A test that gave up on the run: end it, and collect it so no zombie stays.
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        Status(pid_);
    }
}

// Searches all error text collected so far, so a fragment split over two reads is found, and
// waiting for a second occurrence takes a count of 2.
bool Started::WaitForError(const std::string& fragment, size_t count) {
    while (Occurrences(outcome_.err, fragment) < count) {
        if (out_ < 0 && err_ < 0) return false;
        std::vector<pollfd> fds;
        if (out_ >= 0) fds.push_back({out_, POLLIN, 0});
        if (err_ >= 0) fds.push_back({err_, POLLIN, 0});
        if (poll(fds.data(), fds.size(), 60000) <= 0) throw std::runtime_error("the tool hangs");
        for (const pollfd& p : fds) {
            if (p.revents == 0) continue;
            Collect(p.fd == out_ ? out_ : err_, p.fd == out_ ? outcome_.out : outcome_.err);
        }
    }
    return true;
}

Outcome Started::Finish() {
    // A process can be waited for only once, so a repeated call returns the stored outcome.
    if (pid_ <= 0) return outcome_;
    Pump(-1, "", out_, err_, outcome_);
    // Pump closed its own copies of these numbers; resetting them keeps the destructor from
    // closing them again.
    out_ = err_ = -1;
    outcome_.status = Status(pid_);
    pid_ = -1;
    return outcome_;
}

Outcome Run(const Invocation& invocation) {
    signal(SIGPIPE, SIG_IGN);
    Outcome outcome;
    if (invocation.terminal) {
        int master = -1;
        const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
        if (pid < 0) throw std::runtime_error("forkpty failed");
        if (pid == 0) ExecTool(invocation);
        // A pseudo-terminal reports EIO once the tool has gone.
        Pump(-1, "", master, -1, outcome);
        outcome.status = Status(pid);
        return outcome;
    }
    int in[2];
    int out[2];
    int err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The child's copy of in[1] matters most here: left open, it would keep the tool's own
        // input from ever ending.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        // Comes after the pipes are in place, because it replaces descriptor 1; outcome.out then
        // stays empty.
        RedirectOutput(invocation);
        ExecTool(invocation);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    Pump(in[1], invocation.input, out[0], err[0], outcome);
    outcome.status = Status(pid);
    return outcome;
}

TempFolders::TempFolders() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pdfsettings-tool-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    MakeFolders(root_ + "/home");
    MakeFolders(root_ + "/config");
    MakeFolders(root_ + "/shared");
}

TempFolders::~TempFolders() {
    // Taking the error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

// Only names the path. The constructor stops at the config folder, so a test that puts settings
// here first makes the rest.
std::string TempFolders::UserSettings() const {
    return root_ + "/config/Orlix/Orlix PDF/Settings";
}

std::string TempFolders::SharedSettings() const {
    return root_ + "/shared/Orlix/Orlix PDF/Settings";
}

std::string TempFolders::SharedRegistry() const {
    return root_ + "/shared/Orlix/registry";
}

// The empty values clear variables inherited from the caller, which could otherwise change the
// library or the colors of a run.
std::vector<std::pair<std::string, std::string>> TempFolders::Environment() const {
    return {{"HOME", root_ + "/home"},
            {"XDG_CONFIG_HOME", root_ + "/config"},
            {"XDG_CONFIG_DIRS", root_ + "/shared"},
            {"PDFSETTINGS_LIBRARY", ""},
            {"NO_COLOR", ""},
            {"PDFSETTINGS_TOOL_CHECK_BOOKS", "1"}};
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // A failed open also leaves the stream in error, so this one check covers opening as well as
    // writing.
    if (!out) throw std::runtime_error("cannot write " + path);
}

void MakeFolders(const std::string& path) {
    std::filesystem::create_directories(path);
}

void CopyFile(const std::string& from, const std::string& to) {
    WriteFile(to, ReadFile(from));
}

}  // namespace tool_test
