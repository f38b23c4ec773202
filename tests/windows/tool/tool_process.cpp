/*
 * Starts the tool as a child process with its standard streams on handles the test chose, then
 * gathers its exit code and output. The Started constructor makes the handles, launches the child,
 * sets a reader thread on each output pipe whose reading end is still open, and then feeds the
 * input. The readers append to the collected text under one mutex and signal each piece, which
 * wakes WaitForError. Finish joins the readers before it waits for the process, so a child with
 * much to print is drained to its end first.
 */
#include "tool_process.h"

#include "common/wide_text.h"
#include "platform/win_api.h"

#include <stdexcept>

namespace windows_tool {
namespace {

// A handle closed with its owner.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    // For calls that store a new handle through a pointer: what was held is closed first, so it
    // cannot leak when overwritten.
    HANDLE* Out() {
        Close();
        return &handle_;
    }
    HANDLE Get() const { return handle_; }
    // Gives up ownership without closing; the reader threads get their pipe ends this way and
    // close them themselves.
    HANDLE Release() {
        HANDLE handle = handle_;
        handle_ = nullptr;
        return handle;
    }
    // Both null and INVALID_HANDLE_VALUE count as empty, since CreateFileW reports failure with
    // the latter. Closing twice does nothing the second time.
    void Close() {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
};

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": Windows error " + std::to_string(GetLastError()));
}

// A pipe whose one end the child inherits; the other stays with the test.
void MakePipe(Handle* read, Handle* write, bool childReads) {
    // TRUE makes both ends inheritable at first; the test's own end loses that below.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (CreatePipe(read->Out(), write->Out(), &inherit, 0) == 0) Fail("CreatePipe");
    // If the child inherited the writing end of its own standard input, that pipe would stay open
    // after the test closed its copy, and the child would never read an end of input.
    const HANDLE ours = childReads ? write->Get() : read->Get();
    SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);
}

// Quotes one argument so that the C runtime's parser gives it back as it is:
// backslashes count only before a quote, where each one is doubled.
std::wstring Quoted(const std::wstring& arg) {
    // Backslashes alone need no quoting, as they are literal unless a quote follows. An empty
    // argument must go on and become a pair of quotes, or it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
    std::wstring quoted = L"\"";
    for (size_t i = 0;; ++i) {
        size_t backslashes = 0;
        while (i < arg.size() && arg[i] == L'\\') {
            ++i;
            ++backslashes;
        }
        // Backslashes at the end stand before the closing quote, so they are doubled to keep it a
        // delimiter: a folder "my dir\" ends in two backslashes and then the quote.
        if (i == arg.size()) {
            quoted.append(backslashes * 2, L'\\');
            break;
        }
        // One backslash before a quote becomes three: two give back the backslash, the third makes
        // the quote literal.
        if (arg[i] == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        quoted.push_back(arg[i]);
    }
    quoted.push_back(L'"');
    return quoted;
}

}  // namespace

std::wstring CommandLine(const std::wstring& program, const std::vector<std::string>& args) {
    std::wstring line = Quoted(program);
    for (const std::string& arg : args) line += L" " + Quoted(test_support::WideFromUtf8(arg));
    return line;
}

std::string ToolFolder() {
    // The longest extended Windows path fits, so the result needs no retry with a larger buffer.
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    const std::wstring folder = path.substr(0, path.find_last_of(L"\\/"));
    return test_support::Utf8FromWide(folder.data(), folder.size());
}

std::string ToolPath() {
    return ToolFolder() + "\\pdfsettings.exe";
}

std::string SystemText(uint32_t code) {
    wchar_t* text = nullptr;
    // The system allocates the buffer, so the argument is really the address of the pointer, and
    // LocalFree must release it. Inserts are ignored because no values are supplied for them.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 ? std::wstring(text, length) : std::wstring();
    if (text != nullptr) LocalFree(text);
    // Strips from the end until another character is met, so "Access is denied." with its line end
    // becomes "Access is denied".
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    // An empty reason would let a comparison with the tool's output pass for nothing, so an
    // unknown code throws instead.
    if (message.empty()) throw std::runtime_error("no message for " + std::to_string(code));
    return test_support::Utf8FromWide(message.data(), message.size());
}

Started::Started(const Invocation& invocation) {
    // Every run is checked for host objects left alive.
    SetEnvironmentVariableW(L"PDFSETTINGS_TOOL_CHECK_BOOKS", L"1");
    // These close themselves on return or on a throw. The closing of inWrite at the end of the
    // constructor is what gives the child its end of input.
    Handle inRead, inWrite, outRead, outWrite, errRead, errWrite;
    MakePipe(&inRead, &inWrite, true);
    MakePipe(&errRead, &errWrite, false);
    switch (invocation.output) {
        case Output::kPipe:
            MakePipe(&outRead, &outWrite, false);
            break;
        case Output::kClosedPipe:
            MakePipe(&outRead, &outWrite, false);
            outRead.Close();
            break;
        case Output::kReadOnly: {
            // The child has to inherit this handle to use it as standard output. It carries read
            // access only, which is why writes through it fail.
            SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
            *outWrite.Out() =
                CreateFileW(test_support::WideFromUtf8(invocation.readOnlyFile).c_str(),
                            GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
            if (outWrite.Get() == INVALID_HANDLE_VALUE) Fail("CreateFileW");
            break;
        }
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead.Get();
    startup.hStdOutput = outWrite.Get();
    startup.hStdError = errWrite.Get();
    const std::wstring program = test_support::WideFromUtf8(ToolPath());
    std::wstring line = CommandLine(program, invocation.args);
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into the command line, so it gets a mutable buffer. The null
    // environment passes on this process's own, with the variable set above.
    if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &started) == 0) {
        Fail("CreateProcessW " + ToolPath());
    }
    CloseHandle(started.hThread);
    process_ = started.hProcess;
    // The child's ends are the child's alone now: the pipes end when it does.
    inRead.Close();
    outWrite.Close();
    errWrite.Close();
    // Empty for a closed pipe and for the read-only file: there is nothing to collect then.
    if (outRead.Get() != nullptr) {
        outReader_ = std::thread(&Started::Collect, this, outRead.Release(), &out_, &outClosed_);
    } else {
        outClosed_ = true;
    }
    errReader_ = std::thread(&Started::Collect, this, errRead.Release(), &err_, &errClosed_);
    // The tool reads its input whole before it writes, so this cannot wait on it.
    DWORD written = 0;
    // Both readers already run, so early output is drained meanwhile. WriteFile may take less than
    // offered, so the loop advances by what was written; it stops at a failure, such as a child
    // that ended without reading.
    for (size_t done = 0; done < invocation.input.size(); done += written) {
        const DWORD piece = static_cast<DWORD>(invocation.input.size() - done);
        if (WriteFile(inWrite.Get(), invocation.input.data() + done, piece, &written, nullptr) ==
            0) {
            break;
        }
    }
}

Started::~Started() {
    // Destroying a joinable std::thread would terminate the test program, so an unfinished run is
    // waited for here.
    if (process_ != nullptr) Finish();
}

void Started::Collect(void* pipe, std::string* into, bool* closed) {
    char buffer[8192];
    DWORD read = 0;
    // Reads without the lock, so a waiting test can look at the text meanwhile. The read fails
    // once the last writing end is closed, which ends the loop.
    while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) != 0 && read > 0) {
        const std::lock_guard<std::mutex> lock(mutex_);
        into->append(buffer, read);
        changed_.notify_all();
    }
    CloseHandle(pipe);
    const std::lock_guard<std::mutex> lock(mutex_);
    *closed = true;
    // Wakes a waiter even if no more text came, so that it sees the end of the stream and gives
    // up.
    changed_.notify_all();
}

bool Started::WaitForError(const std::string& fragment, size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        size_t found = 0;
        // Searches the whole text afresh each time, so a fragment split over two reads is still
        // found. Matches do not overlap.
        for (size_t at = err_.find(fragment); at != std::string::npos;
             at = err_.find(fragment, at + fragment.size())) {
            ++found;
        }
        // Checked before the closed flag, so a fragment in the last piece still counts.
        if (found >= count) return true;
        if (errClosed_) return false;
        changed_.wait(lock);
    }
}

Outcome Started::Finish() {
    Outcome outcome;
    if (outReader_.joinable()) outReader_.join();
    if (errReader_.joinable()) errReader_.join();
    // A second call finds no process and gives an empty outcome with status 0, so only the first
    // result is of use.
    if (process_ == nullptr) return outcome;
    WaitForSingleObject(process_, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process_, &status);
    CloseHandle(process_);
    process_ = nullptr;
    outcome.status = status;
    // No lock is needed: the joined readers were the only writers.
    outcome.out = out_;
    outcome.err = err_;
    return outcome;
}

Outcome Run(const Invocation& invocation) {
    Started started(invocation);
    return started.Finish();
}

}  // namespace windows_tool
