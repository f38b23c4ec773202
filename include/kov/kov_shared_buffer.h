/* "KOVSharedBuffInterface": counted byte buffers shared between host and components. */
#ifndef KOV_SHARED_BUFFER_H
#define KOV_SHARED_BUFFER_H

#include "kov_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KOV_SHARED_BUFF_INTERFACE "KOVSharedBuffInterface"

#define KOV_SHARED_BUFF_NEW_BUFFER_PROC "KOVSharedBuffNewBufferV3Proc"
#define KOV_SHARED_BUFF_DEL_UNOWNED_PROC "KOVSharedBuffDelUnownedProc"
#define KOV_SHARED_BUFF_ADD_REF_PROC "KOVSharedBuffAddRefProc"
#define KOV_SHARED_BUFF_RELEASE_PROC "KOVSharedBuffReleaseProc"
#define KOV_SHARED_BUFF_GET_BUFFER_PROC "KOVSharedBuffGetBufferProc"
#define KOV_SHARED_BUFF_GET_SIZE_PROC "KOVSharedBuffGetSizeProc"

/* Frees a caller's block once the buffer that owns it goes. */
typedef void (*KOVSharedBuffFreeProc)(void* block);

/* A buffer with one reference for the caller, or none. With a block, the
 * buffer takes it over and hands it to freeProc when it goes; without one,
 * the broker provides size zeroed bytes. The trailing arguments are 0. */
typedef KOVSharedBuff (*KOVSharedBuffNewBufferV3Proc)(uint32_t size, void* block,
                                                      KOVSharedBuffFreeProc freeProc,
                                                      int32_t reserved0, int32_t reserved1);
/* Destroys the buffer whatever its count; for buffers nobody holds. */
typedef void (*KOVSharedBuffDelUnownedProc)(KOVSharedBuff b);
/* The new reference count, 0 for none. */
typedef int32_t (*KOVSharedBuffAddRefProc)(KOVSharedBuff b);
/* Accepts none. */
typedef void (*KOVSharedBuffReleaseProc)(KOVSharedBuff b);
typedef uint8_t* (*KOVSharedBuffGetBufferProc)(KOVSharedBuff b);
typedef uint32_t (*KOVSharedBuffGetSizeProc)(KOVSharedBuff b);

#ifdef __cplusplus
}
#endif

#endif
