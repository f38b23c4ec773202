// What the tool needs of the operating system beyond standard C++: loading
// a dynamic library, the executable's own folder, standard output written
// and closed with the system's answer, binary standard streams, and an
// advisory lock on a settings file. The one file that differs between
// Windows and POSIX is host_platform.cpp.
#ifndef PDFSETTINGS_TOOL_HOST_PLATFORM_H
#define PDFSETTINGS_TOOL_HOST_PLATFORM_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace pdfsettings_tool {

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary() { Close(); }
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Loads the library at a UTF-8 path; false with a reason on failure.
    bool Open(const std::string& path, std::string* reason);
    void* Symbol(const char* name) const;
    void Close();
    // Forgets the library without unloading it: the process's end unloads it.
    void KeepLoaded() { handle_ = nullptr; }

private:
    void* handle_ = nullptr;
};

// The file name of the component library on this system.
const char* ComponentLibraryFileName();
// The folder that holds the running executable, without a trailing separator;
// empty when the system cannot tell.
std::string ExecutableFolder();
char PathSeparator();
bool StandardOutputIsTerminal();
// Standard input and output carry bytes unchanged (no line-end translation).
void UseBinaryStandardStreams();
// A write to a closed pipe answers an error (EPIPE) instead of ending the process.
void IgnoreBrokenPipeSignal();
// Writes every byte to standard output; 0, or the errno value of the
// failure: EPIPE on every system when the reader of a pipe has gone.
int WriteStandardOutputBytes(const char* bytes, size_t count);
// The same for any open descriptor.
int WriteDescriptorBytes(int fd, const char* bytes, size_t count);
// The descriptor of this process that a name such as /dev/stdout, /dev/fd/3
// or /proc/self/fd/1 stands for, when it is open for writing; -1 for every
// other name. Such a name leads to the file behind the descriptor, which is
// to be written through the descriptor: replacing that file would drop
// what the shell appended before and what comes after.
int WritableDescriptorNamed(const std::string& path);
// Closes standard output; 0, or the errno value the system answered.
int CloseStandardOutput();
// The system's words for the failure that either of the two answered last.
std::string StandardOutputFailureReason(int failure);

// The system's words for why the calling thread's last system call failed
// (errno on POSIX, GetLastError on Windows).
std::string LastSystemReason();

// Why the file cannot be opened, in the system's own words; empty when it
// can. For reading, or with forWriting for writing without changing it (no
// creating, no truncating). On Windows the words are the system's message
// for its error code, as its other programs give them. A FIFO is opened
// without waiting for its other end.
std::string OpenProblem(const std::string& path, bool forWriting);

// Why no file of this name can be made in its folder, in the system's words,
// for a name that is not taken: too long, or characters the system refuses.
// Empty when the name is fine. Changes nothing on disk that stays.
std::string NameProblem(const std::string& path);

// The machine's physical memory in bytes; 0 when the system cannot tell.
uint64_t PhysicalMemoryBytes();

// Creates and at once removes a new empty file in the folder, to learn
// whether files can be made there; empty, or the system's reason.
std::string ProbeCreateIn(const std::string& folder);

// An exclusive advisory lock on a file, held from Acquire until the object
// dies. Every run that changes a settings file takes it around its whole
// read, merge and write, so that no run writes over a change it did not read.
// A file is written by putting a new file in place of the old one, so a lock
// on the old file is worthless once it is replaced: Acquire checks, after
// locking, that the path still names the file it locked, and starts over when
// it does not. A file that is not a regular file is not locked (it is never
// replaced, and opening a FIFO to lock it would take its data).
class FileLock {
public:
    FileLock() = default;
    ~FileLock() { Release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Locks the file at a UTF-8 path, waiting while another process holds the
    // lock; onWait runs before each wait. False with the system's
    // reason when the file cannot be opened or locked.
    bool Acquire(const std::string& path, const std::function<void()>& onWait, std::string* reason);

    // What an attempt that does not wait came to. Busy: another run holds the
    // lock, or put a new file in place while this one locked the old.
    enum class Attempt { Locked, Busy, NotRegular, Failed };
    // Locks the file only when that needs no waiting (a server must not hang
    // on another run); Failed carries the system's reason.
    Attempt TryAcquire(const std::string& path, std::string* reason);
    void Release();
    // Whether a lock is held: false after an Acquire of a file that is not a
    // regular file, which succeeds without locking.
    bool Held() const { return native_ != -1; }

private:
    enum class Step { Locked, Busy, Replaced, NotRegular, Failed };
    // One open, lock and check of the path; waits for the lock (running
    // onWait first) unless onWait is null.
    Step LockOnce(const std::string& path, const std::function<void()>* onWait,
                  std::string* reason);

    // The open file descriptor or handle; -1 (also Windows' invalid handle) for none.
    intptr_t native_ = -1;
};

}  // namespace pdfsettings_tool

#endif
