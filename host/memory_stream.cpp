// A positionable stream over bytes in memory, grown by writes.
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "books.h"
#include "errors.h"
#include "stream.h"

namespace kovhost {
namespace {

class MemoryStream final : public Stream {
public:
    using Content = std::vector<uint8_t>;

    MemoryStream(std::shared_ptr<Content> content, int64_t position)
        : Stream(kMemoryStreamSignature), content_(std::move(content)), position_(position) {}

    KOVError Read(uint32_t* outCount, void* dest, uint32_t size) override {
        const int64_t length = static_cast<int64_t>(content_->size());
        uint32_t count = 0;
        if (position_ < length && size != 0) {
            const int64_t left = length - position_;
            count = left < size ? static_cast<uint32_t>(left) : size;
            std::memcpy(dest, content_->data() + position_, count);
            position_ += count;
        }
        *outCount = count;
        return nullptr;
    }

    KOVError Write(const void* bytes, uint32_t count) override {
        if (count == 0) return nullptr;
        const uint64_t end = static_cast<uint64_t>(position_) + count;
        const auto* first = static_cast<const uint8_t*>(bytes);
        try {
            if (static_cast<uint64_t>(position_) == content_->size()) {
                // The usual case: appending, without zeroing the room first.
                content_->insert(content_->end(), first, first + count);
                position_ = static_cast<int64_t>(end);
                return nullptr;
            }
            // A gap left by seeking past the end reads as zero bytes.
            if (end > content_->size()) content_->resize(end);
        } catch (const std::bad_alloc&) {
            return OutOfMemoryError();
        } catch (const std::length_error&) {
            return OutOfMemoryError();
        }
        std::memcpy(content_->data() + position_, first, count);
        position_ = static_cast<int64_t>(end);
        return nullptr;
    }

    KOVError Seek(int64_t offset, int32_t origin) override {
        return SeekTarget(position_, static_cast<int64_t>(content_->size()), offset, origin,
                          &position_);
    }

    KOVError Mark(int64_t* outPosition) override {
        *outPosition = position_;
        return nullptr;
    }

    KOVError CreateIndependent(KOVContainer* out) override {
        *out = (new MemoryStream(content_, position_))->Handle();
        return nullptr;
    }

private:
    std::shared_ptr<Content> content_;  // shared with the independent streams
    int64_t position_;
};

}  // namespace

KOVError NewMemoryStream(KOVContainer* out) {
    *out = (new MemoryStream(std::make_shared<MemoryStream::Content>(), 0))->Handle();
    return nullptr;
}

}  // namespace kovhost
