// Runs pdfsettings.exe as a Windows program runs another one: CreateProcessW
// with a command line quoted for the C runtime's argument parser, and pipes
// for its standard streams. Every run sets PDFSETTINGS_TOOL_CHECK_BOOKS, so a
// run that leaves a host object alive answers 3.
#ifndef WINDOWS_TOOL_TOOL_PROCESS_H
#define WINDOWS_TOOL_TOOL_PROCESS_H

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace windows_tool {

struct Outcome {
    unsigned long status = 0;  // the exit code
    std::string out;
    std::string err;
};

// Where the tool's standard output goes.
enum class Output {
    kPipe,        // a pipe that the test reads
    kClosedPipe,  // a pipe whose reading end was closed before the tool started
    kReadOnly,    // a file opened for reading only: every write is refused
};

struct Invocation {
    std::vector<std::string> args;  // UTF-8
    std::string input;              // standard input, then its end
    Output output = Output::kPipe;
    std::string readOnlyFile;  // the file for Output::kReadOnly
};

// A run in the background, for tests that act while the tool waits.
class Started {
public:
    explicit Started(const Invocation& invocation);
    ~Started();
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    // Waits until standard error holds the fragment `count` times in all;
    // false when the tool closes it first.
    bool WaitForError(const std::string& fragment, size_t count = 1);
    // Waits for the end of the run and gives everything it wrote.
    Outcome Finish();

private:
    void Collect(void* pipe, std::string* into, bool* closed);

    void* process_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string out_;
    std::string err_;
    bool outClosed_ = false;
    bool errClosed_ = false;
    std::thread outReader_;
    std::thread errReader_;
};

Outcome Run(const Invocation& invocation);

// The command line that gives these arguments to a C runtime's main().
std::wstring CommandLine(const std::wstring& program, const std::vector<std::string>& args);

// pdfsettings.exe beside this test program, and that folder.
std::string ToolFolder();
std::string ToolPath();

// The system's message for a Windows error code without its line end and
// final full stop, as the tool prints a reason.
std::string SystemText(uint32_t code);

}  // namespace windows_tool

#endif
