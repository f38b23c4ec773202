// The memory table of the broker client; kov_client_base.h allocates
// through it.
#include "frame/kov_broker.h"
#include "frame/kov_broker_state.h"

namespace KOV_T_NMT {

namespace {

const KOVProcDescription kMemoryDesc[] = {
    {"Alloc", KOV_MEM_ALLOC_PROC},
    {"Realloc", KOV_MEM_REALLOC_PROC},
    {"Free", KOV_MEM_FREE_PROC},
    {"GetBlockSize", KOV_MEM_GET_BLOCK_SIZE_PROC},
    {"", ""},
};

KOVProc gMemorySlots[kMemorySlots];
KOVProcTable gMemoryTable = {KOV_MEMORY_INTERFACE, kMemoryDesc, kMemorySlots, gMemorySlots};

}  // namespace

KOVProcTable& MemoryTable() {
    return gMemoryTable;
}

KOVMemAllocProc MemoryAllocProc() {
    return ProcAt<KOVMemAllocProc>(gMemoryTable, kAlloc);
}
KOVMemFreeProc MemoryFreeProc() {
    return ProcAt<KOVMemFreeProc>(gMemoryTable, kFree);
}

}  // namespace KOV_T_NMT
