// Client of a host stream.
//
// A stream client owns one reference to a host stream and points at its
// simple, rewindable and positionable method tables (held by per-signature
// caches). The calls raise the host error a method answers.
//
//   CKOVStreamClient in(hostStream);            // adopt: AddRef and method tables
//   in.Seek(0, KOV_SEEK_END);
//   int64_t length = in.Mark();
//   in.Seek(0, KOV_SEEK_START);
//   uint32_t got = in.Read(block, size);        // fewer than asked only at the end
//
//   CKOVStreamClient out = CKOVStreamClient::NewPositionableMemoryStream();
//   out.Write(bytes, count);
//   return out.HandOver();                      // DecrementWithoutDelete, client left empty
//
// Adopting none, a handle that AddRef refuses or a stream whose methods are
// not found raises "invalid container".
#ifndef PDFSETTINGS_FRAME_STREAM_CLIENT_H
#define PDFSETTINGS_FRAME_STREAM_CLIENT_H

#include <cstdint>

#include "frame/kov_vtab_cache.h"
#include "frame/shared_buffer_holder.h"

namespace KOV_T_NMT {

// Binds the stream factory unless it is current; false (first slot cleared)
// when that fails.
bool BindStreamFactory();
KOVProcTable& StreamFactoryTable();

// The three per-signature caches of stream methods.
KOVVTabListGeneric& SimpleStreamMethodCache();
KOVVTabListGeneric& RewindableStreamMethodCache();
KOVVTabListGeneric& PositionableStreamMethodCache();

class CKOVStreamClient {
public:
    CKOVStreamClient() noexcept = default;
    explicit CKOVStreamClient(KOVContainer stream);

    // A new empty stream that can be written, positioned and read.
    static CKOVStreamClient NewPositionableMemoryStream();
    // A stream that reads the buffer's bytes from its start.
    static CKOVStreamClient NewPositionableBufferStream(const CKOVSharedBuffer& buffer);

    CKOVStreamClient(const CKOVStreamClient& other);
    CKOVStreamClient(CKOVStreamClient&& other) noexcept;
    CKOVStreamClient& operator=(const CKOVStreamClient& other);
    CKOVStreamClient& operator=(CKOVStreamClient&& other) noexcept;
    ~CKOVStreamClient();

    KOVContainer Handle() const { return stream_; }
    bool IsEmpty() const { return stream_ == nullptr; }

    // The number of bytes delivered into dest.
    uint32_t Read(void* dest, uint32_t size);
    void Write(const void* bytes, uint32_t count);
    // origin: KOV_SEEK_START, KOV_SEEK_CURRENT or KOV_SEEK_END.
    void Seek(int64_t offset, int32_t origin);
    int64_t Mark();

    void Reset() noexcept;
    // Hands the stream to the host: DecrementWithoutDelete, then forgets it.
    KOVContainer HandOver() noexcept;

private:
    void RequireStream() const;

    KOVContainer stream_ = nullptr;
    KOVProc* simple_ = nullptr;        // Read, Write
    KOVProc* rewindable_ = nullptr;    // CreateIndependentlyRewindableStream, Rewind
    KOVProc* positionable_ = nullptr;  // CreateIndependentlyPositionableStream, Mark, Seek
};

}  // namespace KOV_T_NMT

#endif
