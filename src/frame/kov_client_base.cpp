#include "frame/kov_client_base.h"

#include "frame/kov_broker_state.h"

namespace KOV_T_NMT {

void* KOVAlloc(size_t size) noexcept {
    KOVMemAllocProc alloc = MemoryAllocProc();
    if (alloc == nullptr || size > UINT32_MAX) return nullptr;
    return alloc(static_cast<uint32_t>(size));
}

void* KOVAllocOrThrow(size_t size) {
    void* block = KOVAlloc(size);
    if (block == nullptr) RaiseOutOfMemory();
    return block;
}

void KOVFree(void* block) noexcept {
    KOVMemFreeProc freeProc = MemoryFreeProc();
    if (freeProc != nullptr && block != nullptr) freeProc(block);
}

CKOVVirtualClientBase::~CKOVVirtualClientBase() = default;

}  // namespace KOV_T_NMT
