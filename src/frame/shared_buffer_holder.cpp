#include "frame/shared_buffer_holder.h"

#include <utility>

#include "frame/kov_broker_state.h"
#include "frame/kov_client_base.h"

namespace KOV_T_NMT {

namespace {

enum SharedBuffSlot {
    kNewBuffer = 0,
    kAddRefBuffer = 2,
    kReleaseBuffer = 3,
    kGetBuffer = 4,
    kGetSize = 5,
    kSharedBuffSlots = 6
};

const KOVProcDescription kSharedBuffDesc[] = {
    {"NewBuffer", KOV_SHARED_BUFF_NEW_BUFFER_PROC},
    {"DeleteUnowned", KOV_SHARED_BUFF_DEL_UNOWNED_PROC},
    {"AddRef", KOV_SHARED_BUFF_ADD_REF_PROC},
    {"Release", KOV_SHARED_BUFF_RELEASE_PROC},
    {"GetBuffer", KOV_SHARED_BUFF_GET_BUFFER_PROC},
    {"GetSize", KOV_SHARED_BUFF_GET_SIZE_PROC},
    {"", ""},
};
KOVProc gSharedBuffSlots[kSharedBuffSlots];
KOVProcTable gSharedBuffTable = {KOV_SHARED_BUFF_INTERFACE, kSharedBuffDesc, kSharedBuffSlots,
                                 gSharedBuffSlots};

void DetachedReleaseBuffer(KOVSharedBuff) {}

template <typename T>
T BufferProc(int32_t slot) {
    return reinterpret_cast<T>(gSharedBuffSlots[slot]);
}

void FreeBlock(void* block) {
    KOVFree(block);
}

void ReleaseBuffer(KOVSharedBuff buffer) noexcept {
    auto release = BufferProc<KOVSharedBuffReleaseProc>(kReleaseBuffer);
    if (buffer != nullptr && release != nullptr) release(buffer);
}

}  // namespace

void DetachSharedBufferRelease() {
    gSharedBuffSlots[kReleaseBuffer] = reinterpret_cast<KOVProc>(&DetachedReleaseBuffer);
}

KOVProcTable& SharedBufferTable() {
    return gSharedBuffTable;
}

void BindSharedBufferTable() {
    RequireProcTable(gSharedBuffTable);
}

CKOVSharedBuffer CKOVSharedBuffer::Hold(KOVSharedBuff buffer) {
    BindSharedBufferTable();
    if (buffer == nullptr) return CKOVSharedBuffer();
    if (BufferProc<KOVSharedBuffAddRefProc>(kAddRefBuffer)(buffer) == 0) RaiseInvalidContainer();
    // From here the holder owns the reference, also if the size query raises.
    CKOVSharedBuffer held(buffer, nullptr, 0);
    held.data_ = BufferProc<KOVSharedBuffGetBufferProc>(kGetBuffer)(buffer);
    held.size_ = BufferProc<KOVSharedBuffGetSizeProc>(kGetSize)(buffer);
    return held;
}

CKOVSharedBuffer CKOVSharedBuffer::Make(uint32_t size) {
    BindSharedBufferTable();
    KOVSharedBuff buffer =
        BufferProc<KOVSharedBuffNewBufferV3Proc>(kNewBuffer)(size, nullptr, nullptr, 0, 0);
    if (buffer == nullptr) RaiseOutOfMemory();
    CKOVSharedBuffer made(buffer, nullptr, 0);
    made.data_ = BufferProc<KOVSharedBuffGetBufferProc>(kGetBuffer)(buffer);
    made.size_ = BufferProc<KOVSharedBuffGetSizeProc>(kGetSize)(buffer);
    return made;
}

CKOVSharedBuffer CKOVSharedBuffer::MakeAround(void* block, uint32_t size) {
    try {
        BindSharedBufferTable();
    } catch (...) {
        FreeBlock(block);
        throw;
    }
    KOVSharedBuff buffer =
        BufferProc<KOVSharedBuffNewBufferV3Proc>(kNewBuffer)(size, block, &FreeBlock, 0, 0);
    if (buffer == nullptr) {
        FreeBlock(block);
        RaiseOutOfMemory();
    }
    // The buffer owns the block now; the holder never frees it itself.
    CKOVSharedBuffer made(buffer, nullptr, 0);
    made.data_ = BufferProc<KOVSharedBuffGetBufferProc>(kGetBuffer)(buffer);
    made.size_ = BufferProc<KOVSharedBuffGetSizeProc>(kGetSize)(buffer);
    return made;
}

CKOVSharedBuffer::CKOVSharedBuffer(const CKOVSharedBuffer& other)
    : buffer_(other.buffer_), data_(other.data_), size_(other.size_) {
    if (buffer_ != nullptr) BufferProc<KOVSharedBuffAddRefProc>(kAddRefBuffer)(buffer_);
}

CKOVSharedBuffer::CKOVSharedBuffer(CKOVSharedBuffer&& other) noexcept
    : buffer_(std::exchange(other.buffer_, nullptr)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

CKOVSharedBuffer& CKOVSharedBuffer::operator=(const CKOVSharedBuffer& other) {
    if (this != &other) {
        CKOVSharedBuffer copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CKOVSharedBuffer& CKOVSharedBuffer::operator=(CKOVSharedBuffer&& other) noexcept {
    if (this != &other) {
        Reset();
        buffer_ = std::exchange(other.buffer_, nullptr);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

CKOVSharedBuffer::~CKOVSharedBuffer() {
    ReleaseBuffer(buffer_);
}

void CKOVSharedBuffer::Reset() noexcept {
    KOVSharedBuff buffer = std::exchange(buffer_, nullptr);
    data_ = nullptr;
    size_ = 0;
    ReleaseBuffer(buffer);
}

KOVSharedBuff CKOVSharedBuffer::HandOver() noexcept {
    data_ = nullptr;
    size_ = 0;
    return std::exchange(buffer_, nullptr);
}

}  // namespace KOV_T_NMT
