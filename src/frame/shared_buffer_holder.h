// Holder of a broker shared buffer.
//
// A holder owns one reference to its buffer and knows its bytes and size.
//
//   CKOVSharedBuffer path = CKOVSharedBuffer::Hold(hostPath);  // AddRef; none: empty holder
//   CKOVSharedBuffer file = CKOVSharedBuffer::Make(size);      // fresh zeroed bytes
//   void* block = KOVAllocOrThrow(n);
//   CKOVSharedBuffer text = CKOVSharedBuffer::MakeAround(block, n);  // the buffer owns block now
//   return text.HandOver();   // answers the handle with the holder's reference
//
// Every operation binds the shared-buffer table first and raises "Missing
// Interface" when the host lacks it. Copies add a reference; an empty holder
// copies and destroys without calling the host.
#ifndef PDFSETTINGS_FRAME_SHARED_BUFFER_HOLDER_H
#define PDFSETTINGS_FRAME_SHARED_BUFFER_HOLDER_H

#include <cstdint>

#include "frame/kov_broker.h"

namespace KOV_T_NMT {

// Binds the shared-buffer table unless it is current; raises "Missing
// Interface" when that fails.
void BindSharedBufferTable();
// The table, for tests and for callers that need a procedure not wrapped here.
KOVProcTable& SharedBufferTable();

class CKOVSharedBuffer {
public:
    CKOVSharedBuffer() noexcept = default;
    // Holds the host's buffer with a reference of its own; none gives an empty
    // holder. A handle that AddRef refuses raises "invalid container".
    static CKOVSharedBuffer Hold(KOVSharedBuff buffer);
    // A new buffer of size zeroed bytes; none from the host raises "bad allocation".
    static CKOVSharedBuffer Make(uint32_t size);
    // A new buffer around a block from the broker's Alloc; the buffer owns the
    // block from then on. When no buffer can be made the block is freed
    // before the exception leaves.
    static CKOVSharedBuffer MakeAround(void* block, uint32_t size);

    CKOVSharedBuffer(const CKOVSharedBuffer& other);
    CKOVSharedBuffer(CKOVSharedBuffer&& other) noexcept;
    CKOVSharedBuffer& operator=(const CKOVSharedBuffer& other);
    CKOVSharedBuffer& operator=(CKOVSharedBuffer&& other) noexcept;
    ~CKOVSharedBuffer();

    KOVSharedBuff Handle() const { return buffer_; }
    uint8_t* Bytes() const { return data_; }
    uint32_t Size() const { return size_; }
    bool IsEmpty() const { return buffer_ == nullptr; }

    // Releases the reference and leaves the holder empty.
    void Reset() noexcept;
    // Answers the handle together with the holder's reference; the holder is
    // left empty.
    KOVSharedBuff HandOver() noexcept;

protected:
    CKOVSharedBuffer(KOVSharedBuff adopted, uint8_t* data, uint32_t size) noexcept
        : buffer_(adopted), data_(data), size_(size) {}

    KOVSharedBuff buffer_ = nullptr;
    uint8_t* data_ = nullptr;
    uint32_t size_ = 0;
};

}  // namespace KOV_T_NMT

#endif
