// Test hook: makes the Nth call of one kind of POSIX-layer operation fail the
// way the system fails, so that tests can walk every failing call.
//
//   platform_faults::FailNth(platform_faults::Kind::Read, 2);  // the 2nd ReadFile from now
//   ... run the operation ...
//   platform_faults::Clear();
//
// Off unless armed: an unarmed kind costs one load per call. Like the rest of
// the component, the counters are process-wide and unguarded.
#ifndef PDFSETTINGS_PLATFORM_PLATFORM_FAULTS_POSIX_H
#define PDFSETTINGS_PLATFORM_PLATFORM_FAULTS_POSIX_H

#include <cstdint>

namespace platform_faults {

enum class Kind {
    Open,          // CreateFileW: ERROR_ACCESS_DENIED
    Read,          // ReadFile: ERROR_READ_FAULT
    Write,         // WriteFile: ERROR_DISK_FULL
    Rename,        // MoveFileExW, ReplaceFileW: ERROR_ACCESS_DENIED
    Search,        // FindFirstFileW: ERROR_ACCESS_DENIED; FindNextFileW: ERROR_NO_MORE_FILES
    RegistryFile,  // reading one registration file: the file is skipped
    Attributes,    // GetFileAttributesExW: ERROR_ACCESS_DENIED
    Count_
};

// The nth call of that kind from now (1 = the next one) fails; 0 disarms.
void FailNth(Kind kind, int64_t n);
// Disarms every kind and forgets what fired.
void Clear();
// Called by the POSIX layer: true when this call is to fail.
bool ShouldFail(Kind kind);
// How many calls of that kind were made to fail since Clear.
int64_t Fired(Kind kind);

// Told of every call that a fault can fail, armed or not, just before the
// call does its work: for a test that has to act at an exact point of an
// operation (stop the process there, say). nullptr removes it; Clear does too.
using CallObserver = void (*)(Kind kind);
void SetCallObserver(CallObserver observer);

}  // namespace platform_faults

#endif
