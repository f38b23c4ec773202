#include "stream.h"

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "errors.h"

namespace kovhost {

namespace {

// The pinned header texts of each kind of stream, found by the address of
// its signature constant.
Container::KindNames NamesOf(const char* signature) {
    static auto* known = new std::vector<std::pair<const char*, Container::KindNames>>;
    for (const auto& [kind, names] : *known)
        if (kind == signature) return names;
    known->emplace_back(signature, Container::PinnedNames(signature, "KOVStream"));
    return known->back().second;
}

}  // namespace

Stream::Stream(const char* signature) : Container(Kind::Stream, NamesOf(signature), this) {}

Stream* Stream::FromHandle(KOVContainer handle) {
    Container* c = Container::FromHandle(handle);
    return c != nullptr && c->GetKind() == Kind::Stream ? static_cast<Stream*>(c) : nullptr;
}

KOVError Stream::Seek(int64_t, int32_t) {
    return UnsupportedStreamOperation("Seek");
}

KOVError Stream::Mark(int64_t*) {
    return UnsupportedStreamOperation("Mark");
}

KOVError Stream::CreateIndependent(KOVContainer*) {
    return UnsupportedStreamOperation("an independent stream");
}

KOVError UnsupportedStreamOperation(const char* operation) {
    std::string message = "the stream does not support ";
    message += operation;
    return HostError(kUnsupportedNumber, message.c_str());
}

KOVError SeekTarget(int64_t position, int64_t size, int64_t offset, int32_t origin,
                    int64_t* target) {
    int64_t base = 0;
    switch (origin) {
        case KOV_SEEK_START:
            base = 0;
            break;
        case KOV_SEEK_CURRENT:
            base = position;
            break;
        case KOV_SEEK_END:
            base = size;
            break;
        default:
            return HostError(kInvalidArgumentNumber, "unknown seek origin");
    }
    if (offset > 0 ? base > std::numeric_limits<int64_t>::max() - offset
                   : base < std::numeric_limits<int64_t>::min() - offset)
        return HostError(kInvalidArgumentNumber, "seek position out of range");
    if (base + offset < 0) return HostError(kInvalidArgumentNumber, "seek before the start");
    *target = base + offset;
    return nullptr;
}

}  // namespace kovhost
