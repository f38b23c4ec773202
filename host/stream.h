// The host's streams: containers whose signature's interface holds the
// simple, rewindable and positionable stream methods. The method table
// dispatches to the virtual operations below; each answers an error with one
// reference for the caller, none on success.
#ifndef KOVHOST_STREAM_H
#define KOVHOST_STREAM_H

#include <cstdint>

#include "container.h"
#include "kov/kov_stream.h"

namespace kovhost {

// Signatures of the host's streams; every one has all stream methods.
inline constexpr const char* kMemoryStreamSignature = "KOVPositionableMemoryStream";
inline constexpr const char* kBufferStreamSignature = "KOVPositionableBufferStream";
inline constexpr const char* kFileStreamSignature = "KOVPositionableFileStream";
inline constexpr const char* kClientStreamSignature = "KOVClientStream";

class Stream : public Container {
public:
    // signature: one of the constants above, whose atoms the host keeps.
    explicit Stream(const char* signature);

    // The stream behind a handle; nullptr for none, a dead handle or a
    // container that is no stream.
    static Stream* FromHandle(KOVContainer handle);

    // Delivers fewer bytes than asked only at the end; 0 at the end.
    virtual KOVError Read(uint32_t* outCount, void* dest, uint32_t size) = 0;
    // Writes at the position, extending the content, and moves past the bytes.
    virtual KOVError Write(const void* bytes, uint32_t count) = 0;
    virtual KOVError Seek(int64_t offset, int32_t origin);
    virtual KOVError Mark(int64_t* outPosition);
    virtual KOVError Rewind() { return Seek(0, KOV_SEEK_START); }
    // A second stream over the same content with a position of its own,
    // starting where this one stands; no reference for the caller.
    virtual KOVError CreateIndependent(KOVContainer* out);
};

// Where a seek lands in content of that size; false (and an error) before the
// start, for an unknown origin or on overflow.
KOVError SeekTarget(int64_t position, int64_t size, int64_t offset, int32_t origin,
                    int64_t* target);
KOVError UnsupportedStreamOperation(const char* operation);

// The factory's makers; each answers a new stream with no reference for the caller.
KOVError NewMemoryStream(KOVContainer* out);
KOVError NewBufferStream(KOVContainer* out, KOVSharedBuff buffer);
KOVError NewFileStream(KOVContainer* out, const char* path, const char* mode);
KOVError NewClientStream(KOVContainer* out, void* client, KOVClientStreamReadProc read,
                         KOVClientStreamWriteProc write, KOVClientStreamRewindProc rewind,
                         KOVClientStreamSeekProc seek, KOVClientStreamMarkProc mark);

}  // namespace kovhost

#endif
