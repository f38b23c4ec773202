#include "memory.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "books.h"
#include "broker_install.h"
#include "kov/kov_memory.h"
#include "kovhost.h"
#include "pointer_set.h"
#include "registry.h"

namespace kovhost {
namespace {

// Each block carries the size asked for in a header of its own in front of
// the bytes the caller sees; the live blocks are a flat set of those
// addresses, so that Free and GetBlockSize of a foreign pointer do no harm
// and a component that keeps many blocks alive pays one probe per call.
// Never destroyed: components free blocks while the process exits.
constexpr size_t kHeader = alignof(std::max_align_t);

PointerSet& Blocks() {
    static auto* blocks = new PointerSet;
    return *blocks;
}

char* Start(void* block) {
    return static_cast<char*>(block) - kHeader;
}

// The bytes the live blocks hold together, headers not counted, and the
// most they may hold (0: no bound).
struct ByteBooks {
    uint64_t live = 0;
    uint64_t limit = 0;
};

ByteBooks& Bytes() {
    static ByteBooks bytes;
    return bytes;
}

// Whether the live blocks may grow by more bytes.
bool WithinLimit(uint64_t more) {
    const ByteBooks& bytes = Bytes();
    return bytes.limit == 0 || (bytes.live <= bytes.limit && more <= bytes.limit - bytes.live);
}

uint32_t SizeOf(void* block) {
    uint32_t size = 0;
    std::memcpy(&size, Start(block), sizeof size);
    return size;
}

// The caller's bytes of a new or moved allocation, its size recorded.
void* Enter(char* start, uint32_t size) {
    std::memcpy(start, &size, sizeof size);
    void* block = start + kHeader;
    try {
        Blocks().Insert(block);
    } catch (const std::bad_alloc&) {
        std::free(start);
        return nullptr;
    }
    return block;
}

}  // namespace

void* AllocBlock(uint32_t size) {
    if (ShouldFail(Fault::Alloc)) return nullptr;
    if (!WithinLimit(size)) return nullptr;
    auto* start = static_cast<char*>(std::malloc(kHeader + size));
    if (start == nullptr) return nullptr;
    void* block = Enter(start, size);
    if (block == nullptr) return nullptr;
    CountLive(&Books::memoryBlocks, 1);
    Bytes().live += size;
    return block;
}

void* ReallocBlock(void* block, uint32_t size) {
    if (block == nullptr) return AllocBlock(size);
    if (!Blocks().Contains(block)) return nullptr;
    if (ShouldFail(Fault::Alloc)) return nullptr;
    const uint32_t old = SizeOf(block);
    if (size > old && !WithinLimit(size - old)) return nullptr;
    auto* moved = static_cast<char*>(std::realloc(Start(block), kHeader + size));
    if (moved == nullptr) return nullptr;
    // The set never shrinks, so the entry just erased leaves room for the
    // new one: entering the moved block cannot fail.
    Blocks().Erase(block);
    Bytes().live = Bytes().live - old + size;
    return Enter(moved, size);
}

void FreeBlock(void* block) {
    if (block == nullptr || !Blocks().Erase(block)) return;
    Bytes().live -= SizeOf(block);
    std::free(Start(block));
    CountLive(&Books::memoryBlocks, -1);
}

uint32_t BlockSize(void* block) {
    return Blocks().Contains(block) ? SizeOf(block) : 0;
}

void SetMemoryLimit(uint64_t bytes) {
    Bytes().limit = bytes;
}

void InstallMemoryProcs() {
    const char* i = KOV_MEMORY_INTERFACE;
    RegisterTyped(i, "Alloc", KOV_MEM_ALLOC_PROC, &AllocBlock);
    RegisterTyped(i, "Realloc", KOV_MEM_REALLOC_PROC, &ReallocBlock);
    RegisterTyped(i, "Free", KOV_MEM_FREE_PROC, &FreeBlock);
    RegisterTyped(i, "GetBlockSize", KOV_MEM_GET_BLOCK_SIZE_PROC, &BlockSize);
}

}  // namespace kovhost
