// A positionable stream over the bytes of a shared buffer. The buffer's size
// is fixed, so writes go over its bytes and cannot pass its end.
#include <cstring>

#include "errors.h"
#include "shared_buffers.h"
#include "stream.h"

namespace kovhost {
namespace {

class BufferStream final : public Stream {
public:
    BufferStream(KOVSharedBuff buffer, int64_t position)
        : Stream(kBufferStreamSignature), buffer_(buffer), position_(position) {
        AddRefSharedBuffer(buffer_);
    }
    ~BufferStream() override { ReleaseSharedBuffer(buffer_); }

    KOVError Read(uint32_t* outCount, void* dest, uint32_t size) override {
        const int64_t length = Length();
        uint32_t count = 0;
        if (position_ < length && size != 0) {
            const int64_t left = length - position_;
            count = left < size ? static_cast<uint32_t>(left) : size;
            std::memcpy(dest, SharedBufferBytes(buffer_) + position_, count);
            position_ += count;
        }
        *outCount = count;
        return nullptr;
    }

    KOVError Write(const void* bytes, uint32_t count) override {
        if (count == 0) return nullptr;
        if (position_ > Length() || static_cast<int64_t>(count) > Length() - position_)
            return HostError(kUnsupportedNumber, "a write past the end of a buffer stream");
        std::memcpy(SharedBufferBytes(buffer_) + position_, bytes, count);
        position_ += count;
        return nullptr;
    }

    KOVError Seek(int64_t offset, int32_t origin) override {
        return SeekTarget(position_, Length(), offset, origin, &position_);
    }

    KOVError Mark(int64_t* outPosition) override {
        *outPosition = position_;
        return nullptr;
    }

    KOVError CreateIndependent(KOVContainer* out) override {
        *out = (new BufferStream(buffer_, position_))->Handle();
        return nullptr;
    }

private:
    int64_t Length() const { return SharedBufferSize(buffer_); }

    KOVSharedBuff buffer_;  // one reference
    int64_t position_;
};

}  // namespace

KOVError NewBufferStream(KOVContainer* out, KOVSharedBuff buffer) {
    if (!IsLiveSharedBuffer(buffer))
        return HostError(kInvalidArgumentNumber, "a buffer stream needs a live shared buffer");
    *out = (new BufferStream(buffer, 0))->Handle();
    return nullptr;
}

}  // namespace kovhost
