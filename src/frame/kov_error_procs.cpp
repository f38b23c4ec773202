// The error table of the broker client and the core errors it holds.
#include <new>

#include "frame/kov_broker.h"
#include "frame/kov_broker_state.h"
#include "frame/kov_core_tables.h"

namespace KOV_T_NMT {

namespace {

const KOVProcDescription kErrorDesc[] = {
    {"NewError", KOV_NEW_ERROR_PROC},
    {"GetCoreError", KOV_GET_CORE_ERROR_PROC},
    {"AddRef", KOV_ERROR_ADD_REF_PROC},
    {"Release", KOV_ERROR_RELEASE_PROC},
    {"GetErrorMessage", KOV_ERROR_GET_MESSAGE_PROC},
    {"GetComponent", KOV_ERROR_GET_COMPONENT_PROC},
    {"GetID", KOV_ERROR_GET_ID_PROC},
    {"GetErrorInfo", KOV_GET_ERROR_INFO_PROC},
    {"", ""},
};

// Empty AddRef and Release slots act as procedures that do nothing, so an
// empty holder can be released before start-up.
KOVProc gErrorSlots[kErrorSlots];
KOVProcTable gErrorTable = {KOV_ERROR_INTERFACE, kErrorDesc, kErrorSlots, gErrorSlots};

// The core errors are never destroyed: at process end the host they belong
// to may be gone before the component's static objects are.
template <typename T>
class NeverDestroyed {
public:
    NeverDestroyed() { new (&value_) T(); }
    ~NeverDestroyed() {}
    NeverDestroyed(const NeverDestroyed&) = delete;
    NeverDestroyed& operator=(const NeverDestroyed&) = delete;
    T& Get() { return value_; }

private:
    union {
        T value_;
    };
};
NeverDestroyed<CKOVError> gCoreErrors[2];

void AdoptCoreError(int32_t number, KOVError error) {
    // Take over the answered reference; drop the one held before.
    gCoreErrors[number].Get() = CKOVError::Adopt(error);
}

}  // namespace

KOVProcTable& ErrorTable() {
    return gErrorTable;
}

bool BindErrorTable() {
    if (!RefreshProcTable(gErrorTable)) return false;
    KOVGetCoreErrorProc getCoreError =
        RequiredSlot<KOVGetCoreErrorProc>(gErrorTable, kGetCoreError);
    AdoptCoreError(0, getCoreError(0));
    AdoptCoreError(1, getCoreError(1));
    return !gCoreErrors[0].Get().IsEmpty();
}

void ReleaseCoreErrors() {
    gCoreErrors[0].Get() = CKOVError();
    gCoreErrors[1].Get() = CKOVError();
}

const CKOVError& CoreError(int32_t number) {
    return gCoreErrors[number == 0 ? 0 : 1].Get();
}

KOVError KOVErrorProcs::NewError(const char* message, const char* component, int32_t number) {
    return RequiredSlot<KOVNewErrorProc>(gErrorTable, kNewError)(message, component, number,
                                                                 nullptr, nullptr);
}
KOVError KOVErrorProcs::GetCoreError(int32_t number) {
    return RequiredSlot<KOVGetCoreErrorProc>(gErrorTable, kGetCoreError)(number);
}
KOVError KOVErrorProcs::AddRef(KOVError e) noexcept {
    KOVErrorAddRefProcV2 proc = ProcAt<KOVErrorAddRefProcV2>(gErrorTable, kAddRefError);
    return proc != nullptr ? proc(e) : e;
}
void KOVErrorProcs::Release(KOVError e) noexcept {
    KOVErrorReleaseProc proc = ProcAt<KOVErrorReleaseProc>(gErrorTable, kReleaseError);
    if (proc != nullptr) proc(e);
}
KOVStringAtom KOVErrorProcs::GetErrorMessage(KOVError e) {
    return RequiredSlot<KOVErrorGetMessageProc>(gErrorTable, kGetErrorMessage)(e);
}
KOVStringAtom KOVErrorProcs::GetComponent(KOVError e) {
    return RequiredSlot<KOVErrorGetComponentProc>(gErrorTable, kGetComponent)(e);
}
int32_t KOVErrorProcs::GetID(KOVError e) {
    return RequiredSlot<KOVErrorGetIDProc>(gErrorTable, kGetID)(e);
}
bool KOVErrorProcs::CanMakeErrors() {
    return gErrorTable.bound;
}

}  // namespace KOV_T_NMT
