// Runs the pdfsettings tool as a subprocess, the way a user or a script
// does, against settings folders of its own under a temporary folder.
#ifndef TOOL_TOOL_RUNNER_H
#define TOOL_TOOL_RUNNER_H

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace tool_test {

struct Outcome {
    int status = -1;  // exit status; 128 + signal when killed
    std::string out;
    std::string err;
};

struct Invocation {
    std::vector<std::string> args;
    std::string input;
    // Added to (or, with an empty value, removed from) the environment.
    std::vector<std::pair<std::string, std::string>> environment;
    bool terminal = false;  // standard output a pseudo-terminal (stdout and stderr then merge)
    // Standard output opened on this path ("/dev/full") instead of a pipe.
    std::string outputPath;
    // Standard output a pipe whose reading end is already closed.
    bool outputClosed = false;
    // Another program to run than the tool.
    std::string program;
};

Outcome Run(const Invocation& invocation);

// A run in the background, for tests that act while the tool waits.
class Started {
public:
    explicit Started(const Invocation& invocation);
    ~Started();
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    // Collects output until standard error holds the fragment `count` times
    // in all; false when the tool ends first.
    bool WaitForError(const std::string& fragment, size_t count = 1);
    // Collects the rest and the exit status.
    Outcome Finish();

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    Outcome outcome_;
};

// A temporary folder with a home, a user and a shared configuration folder
// for the XDG variables, removed again with everything in it.
class TempFolders {
public:
    TempFolders();
    ~TempFolders();
    TempFolders(const TempFolders&) = delete;
    TempFolders& operator=(const TempFolders&) = delete;

    const std::string& Root() const { return root_; }
    std::string UserSettings() const;    // <user config>/Orlix/Orlix PDF/Settings
    std::string SharedSettings() const;  // <shared config>/Orlix/Orlix PDF/Settings
    std::string SharedRegistry() const;  // <shared config>/Orlix/registry
    std::vector<std::pair<std::string, std::string>> Environment() const;

private:
    std::string root_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
void MakeFolders(const std::string& path);
void CopyFile(const std::string& from, const std::string& to);

}  // namespace tool_test

#endif
