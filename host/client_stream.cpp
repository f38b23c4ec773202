// A stream over a client's own procedures. What the client left out answers
// an error; reads are repeated until the client delivers nothing more, so a
// short read means the end here as on every host stream.
#include <cstdint>

#include "errors.h"
#include "stream.h"

namespace kovhost {
namespace {

class ClientStream final : public Stream {
public:
    ClientStream(void* client, KOVClientStreamReadProc read, KOVClientStreamWriteProc write,
                 KOVClientStreamRewindProc rewind, KOVClientStreamSeekProc seek,
                 KOVClientStreamMarkProc mark)
        : Stream(kClientStreamSignature),
          client_(client),
          read_(read),
          write_(write),
          rewind_(rewind),
          seek_(seek),
          mark_(mark) {}

    KOVError Read(uint32_t* outCount, void* dest, uint32_t size) override {
        *outCount = 0;
        if (read_ == nullptr) return UnsupportedStreamOperation("Read");
        auto* into = static_cast<uint8_t*>(dest);
        uint32_t total = 0;
        while (total < size) {
            uint32_t count = 0;
            if (KOVError error = read_(client_, &count, into + total, size - total)) {
                *outCount = total;
                return error;
            }
            if (count == 0) break;
            if (count > size - total)
                return HostError(kIoFailureNumber, "the client delivered more than asked");
            total += count;
        }
        *outCount = total;
        return nullptr;
    }

    KOVError Write(const void* bytes, uint32_t count) override {
        if (write_ == nullptr) return UnsupportedStreamOperation("Write");
        return write_(client_, bytes, count);
    }

    KOVError Seek(int64_t offset, int32_t origin) override {
        if (seek_ == nullptr) return Stream::Seek(offset, origin);
        if (origin != KOV_SEEK_START && origin != KOV_SEEK_CURRENT && origin != KOV_SEEK_END)
            return HostError(kInvalidArgumentNumber, "unknown seek origin");
        return seek_(client_, offset, origin);
    }

    KOVError Mark(int64_t* outPosition) override {
        if (mark_ == nullptr) return Stream::Mark(outPosition);
        return mark_(client_, outPosition);
    }

    KOVError Rewind() override {
        if (rewind_ != nullptr) return rewind_(client_);
        if (seek_ != nullptr) return seek_(client_, 0, KOV_SEEK_START);
        return UnsupportedStreamOperation("Rewind");
    }

private:
    void* client_;
    KOVClientStreamReadProc read_;
    KOVClientStreamWriteProc write_;
    KOVClientStreamRewindProc rewind_;
    KOVClientStreamSeekProc seek_;
    KOVClientStreamMarkProc mark_;
};

}  // namespace

KOVError NewClientStream(KOVContainer* out, void* client, KOVClientStreamReadProc read,
                         KOVClientStreamWriteProc write, KOVClientStreamRewindProc rewind,
                         KOVClientStreamSeekProc seek, KOVClientStreamMarkProc mark) {
    *out = (new ClientStream(client, read, write, rewind, seek, mark))->Handle();
    return nullptr;
}

}  // namespace kovhost
