// Runs the pdfsettings tool as a subprocess, the way a user or a script
// does, against settings folders of its own under a temporary folder.
#ifndef TOOL_TOOL_RUNNER_H
#define TOOL_TOOL_RUNNER_H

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
};

Outcome Run(const Invocation& invocation);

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
