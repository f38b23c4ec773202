// The broker client's own tables, for the frame's implementation and its tests.
#ifndef PDFSETTINGS_FRAME_KOV_BROKER_STATE_H
#define PDFSETTINGS_FRAME_KOV_BROKER_STATE_H

#include "frame/kov_broker.h"

namespace KOV_T_NMT {

// Slots of the core tables, in description order.
enum ContainerSlot {
    kNewFullContainer = 0,
    kAddRefContainer = 3,
    kReleaseContainer = 4,
    kDecrementWithoutDelete = 5,
    kGetMethod = 9,
    kNGetInstance = 12,
    kGetOffsetToPrimaryInstance = 15,
    kContainerSlots = 16
};
enum ErrorSlot {
    kNewError = 0,
    kGetCoreError = 1,
    kAddRefError = 2,
    kReleaseError = 3,
    kGetErrorMessage = 4,
    kGetComponent = 5,
    kGetID = 6,
    kErrorSlots = 8
};
enum StringSlot {
    kNewStringAtom = 0,
    kDeleteStringAtom = 1,
    kGetCString = 2,
    kAddRefStringAtom = 3,
    kStringSlots = 4
};
enum MemorySlot { kAlloc = 0, kFree = 2, kMemorySlots = 4 };

KOVProcTable& ContainerTable();
KOVProcTable& ErrorTable();
KOVProcTable& StringTable();
KOVProcTable& MemoryTable();

KOVMemAllocProc MemoryAllocProc();
KOVMemFreeProc MemoryFreeProc();

// Turns the shared-buffer Release slot into a procedure that does nothing.
void DetachSharedBufferRelease();

// The procedure every releasing slot holds after process detach.
bool IsDetachedNoOp(const KOVProcTable& table, int32_t slot);

}  // namespace KOV_T_NMT

#endif
