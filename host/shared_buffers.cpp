#include "shared_buffers.h"

#include <cstdlib>
#include <unordered_set>

#include "books.h"
#include "broker_install.h"
#include "registry.h"

namespace kovhost {
namespace {

struct SharedBuffer {
    int32_t refs = 1;
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    KOVSharedBuffFreeProc freeProc = nullptr;  // for a caller's block
    bool ownBytes = false;                     // bytes the broker allocated
};

// Never destroyed: components release buffers while the process exits.
std::unordered_set<const SharedBuffer*>& LiveBuffers() {
    static auto* live = new std::unordered_set<const SharedBuffer*>;
    return *live;
}

SharedBuffer* Live(KOVSharedBuff handle) {
    auto* buffer = reinterpret_cast<SharedBuffer*>(handle);
    if (buffer == nullptr || LiveBuffers().count(buffer) == 0) return nullptr;
    return buffer;
}

void Destroy(SharedBuffer* buffer) {
    LiveBuffers().erase(buffer);
    if (buffer->ownBytes)
        std::free(buffer->bytes);
    else if (buffer->freeProc != nullptr)
        buffer->freeProc(buffer->bytes);
    CountLive(&Books::sharedBuffers, -1);
    delete buffer;
}

KOVSharedBuff NewBuffer(uint32_t size, void* block, KOVSharedBuffFreeProc freeProc, int32_t,
                        int32_t) {
    return NewSharedBuffer(size, block, freeProc);
}

void DeleteUnowned(KOVSharedBuff handle) {
    if (SharedBuffer* buffer = Live(handle)) Destroy(buffer);
}

}  // namespace

KOVSharedBuff NewSharedBuffer(uint32_t size, void* block, KOVSharedBuffFreeProc freeProc) {
    // On failure a caller's block stays the caller's.
    if (ShouldFail(Fault::NewBuffer)) return nullptr;
    auto* buffer = new SharedBuffer;
    buffer->size = size;
    if (block != nullptr) {
        buffer->bytes = static_cast<uint8_t*>(block);
        buffer->freeProc = freeProc;
    } else {
        // At least one byte, so that even an empty buffer has an address.
        buffer->bytes = static_cast<uint8_t*>(std::calloc(size != 0 ? size : 1, 1));
        buffer->ownBytes = true;
        if (buffer->bytes == nullptr) {
            delete buffer;
            return nullptr;
        }
    }
    LiveBuffers().insert(buffer);
    CountLive(&Books::sharedBuffers, 1);
    return reinterpret_cast<KOVSharedBuff>(buffer);
}

bool IsLiveSharedBuffer(KOVSharedBuff handle) {
    return Live(handle) != nullptr;
}

int32_t AddRefSharedBuffer(KOVSharedBuff handle) {
    SharedBuffer* buffer = Live(handle);
    return buffer != nullptr ? ++buffer->refs : 0;
}

void ReleaseSharedBuffer(KOVSharedBuff handle) {
    SharedBuffer* buffer = Live(handle);
    if (buffer != nullptr && --buffer->refs <= 0) Destroy(buffer);
}

uint8_t* SharedBufferBytes(KOVSharedBuff handle) {
    SharedBuffer* buffer = Live(handle);
    return buffer != nullptr ? buffer->bytes : nullptr;
}

uint32_t SharedBufferSize(KOVSharedBuff handle) {
    SharedBuffer* buffer = Live(handle);
    return buffer != nullptr ? buffer->size : 0;
}

void InstallSharedBufferProcs() {
    const char* i = KOV_SHARED_BUFF_INTERFACE;
    RegisterTyped(i, "NewBuffer", KOV_SHARED_BUFF_NEW_BUFFER_PROC, &NewBuffer);
    RegisterTyped(i, "DeleteUnowned", KOV_SHARED_BUFF_DEL_UNOWNED_PROC, &DeleteUnowned);
    RegisterTyped(i, "AddRef", KOV_SHARED_BUFF_ADD_REF_PROC, &AddRefSharedBuffer);
    RegisterTyped(i, "Release", KOV_SHARED_BUFF_RELEASE_PROC, &ReleaseSharedBuffer);
    RegisterTyped(i, "GetBuffer", KOV_SHARED_BUFF_GET_BUFFER_PROC, &SharedBufferBytes);
    RegisterTyped(i, "GetSize", KOV_SHARED_BUFF_GET_SIZE_PROC, &SharedBufferSize);
}

}  // namespace kovhost
