// The broker's memory blocks, as the host's own parts use them.
#ifndef KOVHOST_MEMORY_H
#define KOVHOST_MEMORY_H

#include <cstdint>

namespace kovhost {

// A block of size bytes, or none (an injected fault, or no memory).
void* AllocBlock(uint32_t size);
// As C realloc: none on failure, and the old block stays valid.
void* ReallocBlock(void* block, uint32_t size);
// Accepts none, and ignores a pointer the broker never handed out.
void FreeBlock(void* block);
// The size asked for the block; 0 for none or a foreign pointer.
uint32_t BlockSize(void* block);

}  // namespace kovhost

#endif
