// The host's books and fault injection.
//
// The books count what is alive, so that a test can prove it left nothing
// behind. A fault makes the Nth call of one kind fail the way a host fails:
// answering none, or an error of component "ZUL" number 1 (out of memory).
// Counting costs one increment per call and nothing when no fault is armed.
#ifndef KOVHOST_BOOKS_H
#define KOVHOST_BOOKS_H

#include <cstdint>

namespace kovhost {

struct Books {
    int64_t containers = 0;  // containers of every kind, values and streams included
    int64_t atoms = 0;       // references to atoms, the host's process-long ones excepted
    int64_t errors = 0;      // error objects, core errors excluded
    int64_t sharedBuffers = 0;
    int64_t memoryBlocks = 0;  // blocks from the memory interface's Alloc
    bool AllZero() const {
        return containers == 0 && atoms == 0 && errors == 0 && sharedBuffers == 0 &&
               memoryBlocks == 0;
    }
};

Books GetBooks();

enum class Fault {
    Alloc,          // memory Alloc and Realloc answer none
    NewStringAtom,  // NewStringAtom answers none
    NewBuffer,      // NewBuffer answers none
    NewContainer,   // NewFullContainer / NewContainer answer an out-of-memory error
    NewValue,       // every value, iterator or validator constructor answers none
    NewStream,      // stream factory procedures answer an out-of-memory error
    StreamRead,     // Read answers an error
    StreamWrite,    // Write answers an error
    StreamSeek,     // Seek (and Rewind) answer an error
    StreamMark,     // Mark answers an error
    RegisterProc,   // KOVRegisterProcAddress refuses
    Count_
};

// Makes the nth call of that kind from now (1 = the next one) fail; 0 disarms.
void FailNth(Fault kind, int64_t n);
// What an injected StreamRead/Write/Seek/Mark fault answers: a plain I/O
// failure (the default) or out of memory ("ZUL" number 1).
enum class StreamFaultAnswer { IoFailure, OutOfMemory };
void SetStreamFaultAnswer(StreamFaultAnswer answer);
StreamFaultAnswer GetStreamFaultAnswer();
// Disarms every fault, forgets the call counts and restores the I/O answer.
void ClearFaults();
// Called by the host's procedures: true when this call is to fail.
bool ShouldFail(Fault kind);
// Whether a fault of that kind is armed and has not fired yet: an operation
// that succeeds while its fault is still armed never reached the failing call.
bool FaultArmed(Fault kind);
// How many calls of that kind were made to fail since ClearFaults.
int64_t FaultsFired(Fault kind);

// Bookkeeping hooks for the host's own parts.
void CountLive(int64_t Books::*field, int delta);

}  // namespace kovhost

#endif
