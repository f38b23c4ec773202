/* "KOVMemoryInterface": the broker's memory blocks. */
#ifndef KOV_MEMORY_H
#define KOV_MEMORY_H

#include "kov_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KOV_MEMORY_INTERFACE "KOVMemoryInterface"

#define KOV_MEM_ALLOC_PROC "KOVMemAllocProc"
#define KOV_MEM_REALLOC_PROC "KOVMemReallocProc"
#define KOV_MEM_FREE_PROC "KOVMemFreeProc"
#define KOV_MEM_GET_BLOCK_SIZE_PROC "KOVMemGetBlockSizeProc"

/* A block of at least size bytes, or none. */
typedef void* (*KOVMemAllocProc)(uint32_t size);
/* As C realloc: none on failure, the old block then stays valid. */
typedef void* (*KOVMemReallocProc)(void* block, uint32_t size);
/* Accepts none. */
typedef void (*KOVMemFreeProc)(void* block);
/* The size that was asked for the block. */
typedef uint32_t (*KOVMemGetBlockSizeProc)(void* block);

#ifdef __cplusplus
}
#endif

#endif
