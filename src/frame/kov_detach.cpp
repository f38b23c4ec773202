// Process detach of the broker client: the host may be gone already, so
// every releasing slot gets a procedure that does nothing, and the caches
// are forgotten without a host call.
#include "frame/kov_broker.h"
#include "frame/kov_broker_state.h"
#include "frame/lazy_terminate.h"

namespace KOV_T_NMT {

namespace {

void DetachedReleaseContainer(KOVContainer) {}
void DetachedDeleteStringAtom(KOVStringAtom) {}
KOVError DetachedAddRefError(KOVError e) {
    return e;
}
void DetachedReleaseError(KOVError) {}
void DetachedFree(void*) {}

template <typename T>
KOVProc AsProc(T proc) {
    return reinterpret_cast<KOVProc>(proc);
}

}  // namespace

void DetachCleanUp() {
    AbandonLazyTerminateList();
    ContainerTable().slots[kReleaseContainer] = AsProc(&DetachedReleaseContainer);
    StringTable().slots[kDeleteStringAtom] = AsProc(&DetachedDeleteStringAtom);
    ErrorTable().slots[kAddRefError] = AsProc(&DetachedAddRefError);
    ErrorTable().slots[kReleaseError] = AsProc(&DetachedReleaseError);
    MemoryTable().slots[kFree] = AsProc(&DetachedFree);
    DetachSharedBufferRelease();
}

bool IsDetachedNoOp(const KOVProcTable& table, int32_t slot) {
    KOVProc proc = table.slots[slot];
    return proc == AsProc(&DetachedReleaseContainer) || proc == AsProc(&DetachedDeleteStringAtom) ||
           proc == AsProc(&DetachedAddRefError) || proc == AsProc(&DetachedReleaseError) ||
           proc == AsProc(&DetachedFree);
}

}  // namespace KOV_T_NMT
