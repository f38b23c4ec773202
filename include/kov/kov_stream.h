/* Host streams: containers whose signature's interface holds the simple,
 * rewindable and positionable stream methods, and the stream factory
 * "KOVStreamFactoryInterface" that makes them. Every method answers an
 * error, none on success. */
#ifndef KOV_STREAM_H
#define KOV_STREAM_H

#include "kov_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Method names and procedure-type names of a stream, looked up by signature. */
#define KOV_STREAM_READ "Read"
#define KOV_STREAM_READ_PROC "KOVSimpleStreamReadProc"
#define KOV_STREAM_WRITE "Write"
#define KOV_STREAM_WRITE_PROC "KOVSimpleStreamWriteProc"
#define KOV_STREAM_CREATE_REWINDABLE "CreateIndependentlyRewindableStream"
#define KOV_STREAM_CREATE_REWINDABLE_PROC \
    "KOVRewindableStreamCreateIndependentlyRewindableStreamProc"
#define KOV_STREAM_REWIND "Rewind"
#define KOV_STREAM_REWIND_PROC "KOVRewindableStreamRewindProc"
#define KOV_STREAM_CREATE_POSITIONABLE "CreateIndependentlyPositionableStream"
#define KOV_STREAM_CREATE_POSITIONABLE_PROC \
    "KOVPositionableStreamCreateIndependentlyPositionableStreamProc"
#define KOV_STREAM_MARK "Mark"
#define KOV_STREAM_MARK_PROC "KOVPositionableStreamMarkProc"
#define KOV_STREAM_SEEK "Seek"
#define KOV_STREAM_SEEK_PROC "KOVPositionableStreamSeekProc"

/* Seek origins. */
#define KOV_SEEK_START 0
#define KOV_SEEK_CURRENT 1
#define KOV_SEEK_END 2

/* Delivers the next bytes and their count; fewer than asked only at the end. */
typedef KOVError (*KOVSimpleStreamReadProc)(KOVContainer stream, uint32_t* outCount, void* dest,
                                            uint32_t size);
/* Writes the bytes at the current position (appending at the end) and moves past them. */
typedef KOVError (*KOVSimpleStreamWriteProc)(KOVContainer stream, const void* bytes,
                                             uint32_t count);
/* A second stream over the same content with a position of its own (no reference for the caller).
 */
typedef KOVError (*KOVRewindableStreamCreateIndependentlyRewindableStreamProc)(KOVContainer stream,
                                                                               KOVContainer* out);
typedef KOVError (*KOVRewindableStreamRewindProc)(KOVContainer stream);
typedef KOVError (*KOVPositionableStreamCreateIndependentlyPositionableStreamProc)(
    KOVContainer stream, KOVContainer* out);
/* The current position, in bytes from the start. */
typedef KOVError (*KOVPositionableStreamMarkProc)(KOVContainer stream, int64_t* outPosition);
/* Sets the position from the start, the current position or the end (KOV_SEEK_*). */
typedef KOVError (*KOVPositionableStreamSeekProc)(KOVContainer stream, int64_t offset,
                                                  int32_t origin);

#define KOV_STREAM_FACTORY_INTERFACE "KOVStreamFactoryInterface"

#define KOV_NEW_POSITIONABLE_MEMORY_STREAM_PROC "KOVNewPositionableMemoryStreamProc"
#define KOV_NEW_POSITIONABLE_BUFFER_STREAM_PROC "KOVNewPositionableBufferStreamProc"
#define KOV_NEW_POSITIONABLE_FILE_STREAM_PROC "KOVNewPositionableFileStreamProc"
#define KOV_NEW_CLIENT_SIMPLE_STREAM_PROC "KOVNewClientSimpleStreamProc"
#define KOV_NEW_CLIENT_REWINDABLE_STREAM_PROC "KOVNewClientRewindableStreamProc"
#define KOV_NEW_CLIENT_POSITIONABLE_STREAM_PROC "KOVNewClientPositionableStreamProc"

/* Procedures of a client's own stream, wrapped by NewClient*Stream. */
typedef KOVError (*KOVClientStreamReadProc)(void* client, uint32_t* outCount, void* dest,
                                            uint32_t size);
typedef KOVError (*KOVClientStreamWriteProc)(void* client, const void* bytes, uint32_t count);
typedef KOVError (*KOVClientStreamRewindProc)(void* client);
typedef KOVError (*KOVClientStreamSeekProc)(void* client, int64_t offset, int32_t origin);
typedef KOVError (*KOVClientStreamMarkProc)(void* client, int64_t* outPosition);

/* Each answers a new stream with no reference for the caller. */
typedef KOVError (*KOVNewPositionableMemoryStreamProc)(KOVContainer* out);
/* Reads (and writes over) the buffer's bytes from its start; holds a reference to it. */
typedef KOVError (*KOVNewPositionableBufferStreamProc)(KOVContainer* out, KOVSharedBuff buffer);
/* mode as for fopen: "rb", "wb", "r+b", "ab". */
typedef KOVError (*KOVNewPositionableFileStreamProc)(KOVContainer* out, const char* path,
                                                     const char* mode);
typedef KOVError (*KOVNewClientSimpleStreamProc)(KOVContainer* out, void* client,
                                                 KOVClientStreamReadProc read,
                                                 KOVClientStreamWriteProc write);
typedef KOVError (*KOVNewClientRewindableStreamProc)(KOVContainer* out, void* client,
                                                     KOVClientStreamReadProc read,
                                                     KOVClientStreamWriteProc write,
                                                     KOVClientStreamRewindProc rewind);
typedef KOVError (*KOVNewClientPositionableStreamProc)(KOVContainer* out, void* client,
                                                       KOVClientStreamReadProc read,
                                                       KOVClientStreamWriteProc write,
                                                       KOVClientStreamSeekProc seek,
                                                       KOVClientStreamMarkProc mark);

#ifdef __cplusplus
}
#endif

#endif
