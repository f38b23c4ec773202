// The broker's shared buffers, as the host's own parts (buffer streams) use them.
#ifndef KOVHOST_SHARED_BUFFERS_H
#define KOVHOST_SHARED_BUFFERS_H

#include <cstdint>

#include "kov/kov_shared_buffer.h"

namespace kovhost {

// One reference for the caller, or none. With a block the buffer owns it and
// hands it to freeProc when it goes; without one it holds size zeroed bytes.
KOVSharedBuff NewSharedBuffer(uint32_t size, void* block, KOVSharedBuffFreeProc freeProc);
bool IsLiveSharedBuffer(KOVSharedBuff buffer);
// The new count; 0 for none or anything that is not a live buffer.
int32_t AddRefSharedBuffer(KOVSharedBuff buffer);
// Accepts none and ignores dead or foreign handles.
void ReleaseSharedBuffer(KOVSharedBuff buffer);
uint8_t* SharedBufferBytes(KOVSharedBuff buffer);
uint32_t SharedBufferSize(KOVSharedBuff buffer);

}  // namespace kovhost

#endif
