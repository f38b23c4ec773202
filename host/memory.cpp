#include "memory.h"

#include <cstddef>
#include <cstdlib>
#include <unordered_map>

#include "books.h"
#include "broker_install.h"
#include "kov/kov_memory.h"
#include "registry.h"

namespace kovhost {
namespace {

// Live blocks and the size asked for each, so that Free and GetBlockSize
// of a foreign pointer do no harm. Never destroyed: components free blocks
// while the process exits.
std::unordered_map<void*, uint32_t>& Blocks() {
    static auto* blocks = new std::unordered_map<void*, uint32_t>;
    return *blocks;
}

// malloc(0) may answer none; a block of no bytes is still a block.
size_t Bytes(uint32_t size) {
    return size != 0 ? size : 1;
}

}  // namespace

void* AllocBlock(uint32_t size) {
    if (ShouldFail(Fault::Alloc)) return nullptr;
    void* block = std::malloc(Bytes(size));
    if (block == nullptr) return nullptr;
    Blocks()[block] = size;
    CountLive(&Books::memoryBlocks, 1);
    return block;
}

void* ReallocBlock(void* block, uint32_t size) {
    if (block == nullptr) return AllocBlock(size);
    auto found = Blocks().find(block);
    if (found == Blocks().end()) return nullptr;
    if (ShouldFail(Fault::Alloc)) return nullptr;
    void* moved = std::realloc(block, Bytes(size));
    if (moved == nullptr) return nullptr;
    Blocks().erase(found);
    Blocks()[moved] = size;
    return moved;
}

void FreeBlock(void* block) {
    if (block == nullptr || Blocks().erase(block) == 0) return;
    std::free(block);
    CountLive(&Books::memoryBlocks, -1);
}

uint32_t BlockSize(void* block) {
    auto found = Blocks().find(block);
    return found != Blocks().end() ? found->second : 0;
}

void InstallMemoryProcs() {
    const char* i = KOV_MEMORY_INTERFACE;
    RegisterTyped(i, "Alloc", KOV_MEM_ALLOC_PROC, &AllocBlock);
    RegisterTyped(i, "Realloc", KOV_MEM_REALLOC_PROC, &ReallocBlock);
    RegisterTyped(i, "Free", KOV_MEM_FREE_PROC, &FreeBlock);
    RegisterTyped(i, "GetBlockSize", KOV_MEM_GET_BLOCK_SIZE_PROC, &BlockSize);
}

}  // namespace kovhost
