#include "frame/kov_broker.h"

#include <cstring>

#include <new>

#include "frame/kov_broker_state.h"
#include "frame/lazy_terminate.h"

namespace KOV_T_NMT {

namespace {

const KOVProcDescription kContainerDesc[] = {
    {"NewFullContainer", KOV_NEW_FULL_CONTAINER_PROC},
    {"NewContainer", KOV_NEW_CONTAINER_PROC},
    {"CloneContainer", KOV_CLONE_CONTAINER_PROC},
    {"AddRef", KOV_ADD_REF_CONTAINER_PROC},
    {"Release", KOV_RELEASE_CONTAINER_PROC},
    {"DecrementWithoutDelete", KOV_DECREMENT_WITHOUT_DELETE_PROC},
    {"DeleteUnownedContainer", KOV_DELETE_UNOWNED_CONTAINER_PROC},
    {"RegisterInterface", KOV_REGISTER_INTERFACE_PROC},
    {"RegisterInstance", KOV_REGISTER_INSTANCE_PROC},
    {"GetMethod", KOV_GET_METHOD_PROC},
    {"GetParentMethod", KOV_GET_PARENT_METHOD_PROC},
    {"GetInstance", KOV_GET_INSTANCE_PROC},
    {"NGetInstance", KOV_N_GET_INSTANCE_PROC},
    {"GetSignature", KOV_GET_SIGNATURE_PROC},
    {"DebugGetRefCountAddr", KOV_GET_REF_COUNT_ADDR_PROC},
    {"GetOffsetToPrimaryInstance", KOV_GET_OFFSET_TO_PRIMARY_INST_PROC},
    {"", ""},
};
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
const KOVProcDescription kStringDesc[] = {
    {"NewStringAtom", KOV_NEW_STRING_ATOM_PROC},
    {"DeleteStringAtom", KOV_DELETE_STRING_ATOM_PROC},
    {"GetCString", KOV_GET_C_STRING_PROC},
    {"AddRef", KOV_ADD_REF_STRING_ATOM_PROC},
    {"", ""},
};
const KOVProcDescription kMemoryDesc[] = {
    {"Alloc", KOV_MEM_ALLOC_PROC},
    {"Realloc", KOV_MEM_REALLOC_PROC},
    {"Free", KOV_MEM_FREE_PROC},
    {"GetBlockSize", KOV_MEM_GET_BLOCK_SIZE_PROC},
    {"", ""},
};

// Empty slots of the releasing procedures act as procedures that do
// nothing, so an empty holder can be released before start-up.
KOVProc gContainerSlots[kContainerSlots];
KOVProc gErrorSlots[kErrorSlots];
KOVProc gStringSlots[kStringSlots];
KOVProc gMemorySlots[kMemorySlots];

KOVProcTable gContainerTable = {KOV_CONTAINER_INTERFACE, kContainerDesc, kContainerSlots,
                                gContainerSlots};
KOVProcTable gErrorTable = {KOV_ERROR_INTERFACE, kErrorDesc, kErrorSlots, gErrorSlots};
KOVProcTable gStringTable = {KOV_STRING_INTERFACE, kStringDesc, kStringSlots, gStringSlots};
KOVProcTable gMemoryTable = {KOV_MEMORY_INTERFACE, kMemoryDesc, kMemorySlots, gMemorySlots};

KOVBootstrapProc gBootstrap = nullptr;
KOVRegisterProcAddress gRegisterProcAddress = nullptr;
KOVReportError gReportError = nullptr;
KOVUnregisterInterface gUnregisterInterface = nullptr;
KOVGetUnregisterCountAddr gGetUnregisterCountAddr = nullptr;
KOVIsMultiThreaded gIsMultiThreaded = nullptr;
const int32_t* gUnregisterCounter = nullptr;
int32_t gPrimaryInstanceOffset = 0;
bool gCoreBound = false;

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

void DetachedReleaseContainer(KOVContainer) {}
void DetachedDeleteStringAtom(KOVStringAtom) {}
KOVError DetachedAddRefError(KOVError e) {
    return e;
}
void DetachedReleaseError(KOVError) {}
void DetachedFree(void*) {}

template <typename T>
T Slot(const KOVProcTable& table, int32_t slot) {
    return reinterpret_cast<T>(table.slots[slot]);
}

template <typename T>
T RequiredSlot(const KOVProcTable& table, int32_t slot) {
    T proc = Slot<T>(table, slot);
    if (proc == nullptr) RaiseMissingInterface();
    return proc;
}

template <typename T>
T FetchCore(const char* name) {
    return reinterpret_cast<T>(gBootstrap(KOV_CORE_INTERFACE, name, name));
}

// Binds a core table unless it is current.
bool BindCore(KOVProcTable& table) {
    return RefreshProcTable(table);
}

void AdoptCoreError(int32_t number, KOVError error) {
    // Take over the answered reference; drop the one held before.
    gCoreErrors[number].Get() = CKOVError::Adopt(error);
}

}  // namespace

KOVProcTable& ContainerTable() {
    return gContainerTable;
}
KOVProcTable& ErrorTable() {
    return gErrorTable;
}
KOVProcTable& StringTable() {
    return gStringTable;
}
KOVProcTable& MemoryTable() {
    return gMemoryTable;
}

KOVMemAllocProc MemoryAllocProc() {
    return Slot<KOVMemAllocProc>(gMemoryTable, kAlloc);
}
KOVMemFreeProc MemoryFreeProc() {
    return Slot<KOVMemFreeProc>(gMemoryTable, kFree);
}

bool IsDetachedNoOp(const KOVProcTable& table, int32_t slot) {
    KOVProc proc = table.slots[slot];
    return proc == reinterpret_cast<KOVProc>(&DetachedReleaseContainer) ||
           proc == reinterpret_cast<KOVProc>(&DetachedDeleteStringAtom) ||
           proc == reinterpret_cast<KOVProc>(&DetachedAddRefError) ||
           proc == reinterpret_cast<KOVProc>(&DetachedReleaseError) ||
           proc == reinterpret_cast<KOVProc>(&DetachedFree);
}

bool BindProcTable(const KOVProcDescription* description, int32_t count, const char* interfaceName,
                   KOVProc* table) {
    for (int32_t i = count - 1; i >= 0; --i) {
        if (gBootstrap == nullptr) {
            table[i] = nullptr;
            return false;
        }
        KOVProc proc =
            gBootstrap(interfaceName, description[i].methodName, description[i].procTypeName);
        if (proc == nullptr && gCoreBound) RaiseMissingProcedure();
        table[i] = proc;
        if (proc == nullptr) return false;
    }
    return true;
}

int32_t UnregisterCount() {
    return gUnregisterCounter != nullptr ? *gUnregisterCounter : 0;
}

bool IsCurrent(const KOVProcTable& table) {
    return table.bound && gUnregisterCounter != nullptr && *gUnregisterCounter == table.boundAt;
}

bool RefreshProcTable(KOVProcTable& table) {
    if (IsCurrent(table)) return true;
    table.bound = false;
    if (!BindProcTable(table.description, table.count, table.interfaceName, table.slots)) {
        return false;
    }
    table.boundAt = UnregisterCount();
    table.bound = true;
    return true;
}

void RequireProcTable(KOVProcTable& table) {
    if (!RefreshProcTable(table)) RaiseMissingInterface();
}

bool StartUp(KOVBootstrapProc bootstrap) {
    if (gBootstrap != nullptr) return true;
    if (bootstrap == nullptr) return false;
    gBootstrap = bootstrap;
    // Whatever an earlier broker's counter said no longer applies.
    gUnregisterCounter = nullptr;

    gRegisterProcAddress = FetchCore<KOVRegisterProcAddress>(KOV_REGISTER_PROC_ADDRESS);
    gReportError = FetchCore<KOVReportError>(KOV_REPORT_ERROR);
    gUnregisterInterface = FetchCore<KOVUnregisterInterface>(KOV_UNREGISTER_INTERFACE);
    gGetUnregisterCountAddr = FetchCore<KOVGetUnregisterCountAddr>(KOV_GET_UNREGISTER_COUNT_ADDR);
    gIsMultiThreaded = FetchCore<KOVIsMultiThreaded>(KOV_IS_MULTI_THREADED);
    if (gRegisterProcAddress == nullptr || gReportError == nullptr ||
        gUnregisterInterface == nullptr || gGetUnregisterCountAddr == nullptr ||
        gIsMultiThreaded == nullptr) {
        return false;
    }

    gUnregisterCounter = gGetUnregisterCountAddr();
    gCoreBound = false;

    if (!BindCore(gContainerTable)) RaiseMissingInterface();
    gPrimaryInstanceOffset =
        RequiredSlot<KOVGetOffsetToPrimaryInstProc>(gContainerTable, kGetOffsetToPrimaryInstance)();

    if (!BindCore(gErrorTable)) return false;
    KOVGetCoreErrorProc getCoreError =
        RequiredSlot<KOVGetCoreErrorProc>(gErrorTable, kGetCoreError);
    AdoptCoreError(0, getCoreError(0));
    AdoptCoreError(1, getCoreError(1));
    if (gCoreErrors[0].Get().IsEmpty()) return false;

    if (!BindCore(gStringTable)) return false;
    if (!BindCore(gMemoryTable)) RaiseMissingInterface();
    gCoreBound = true;

    return InitializeLazyTerminateList();
}

void ShutDown() {
    if (gBootstrap == nullptr) return;
    TerminateLazyTerminateList();
    gCoreErrors[0].Get() = CKOVError();
    gCoreErrors[1].Get() = CKOVError();
    gBootstrap = nullptr;
    // The counter belongs to the broker; a stopped client holds nothing of it.
    gUnregisterCounter = nullptr;
}

void DetachCleanUp() {
    AbandonLazyTerminateList();
    gContainerSlots[kReleaseContainer] = reinterpret_cast<KOVProc>(&DetachedReleaseContainer);
    gStringSlots[kDeleteStringAtom] = reinterpret_cast<KOVProc>(&DetachedDeleteStringAtom);
    gErrorSlots[kAddRefError] = reinterpret_cast<KOVProc>(&DetachedAddRefError);
    gErrorSlots[kReleaseError] = reinterpret_cast<KOVProc>(&DetachedReleaseError);
    gMemorySlots[kFree] = reinterpret_cast<KOVProc>(&DetachedFree);
    DetachSharedBufferRelease();
}

bool IsStarted() {
    return gBootstrap != nullptr;
}
bool IsCoreBound() {
    return gCoreBound;
}
int32_t PrimaryInstanceOffset() {
    return gPrimaryInstanceOffset;
}

const CKOVError& CoreError(int32_t number) {
    return gCoreErrors[number == 0 ? 0 : 1].Get();
}

bool RegisterProcs(const char* interfaceName, const KOVRegisteredProc* entries, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (gRegisterProcAddress == nullptr ||
            gRegisterProcAddress(interfaceName, entries[i].methodName, entries[i].procTypeName,
                                 entries[i].proc) == 0) {
            return false;
        }
    }
    return true;
}

void ReportError(const char* text) {
    if (gReportError != nullptr) gReportError(text);
}

void UnregisterInterface(const char* interfaceName) {
    if (gUnregisterInterface != nullptr) gUnregisterInterface(interfaceName);
}

void* FindInstanceData(KOVContainer container, const char* instanceName) {
    // The primary instance's name is an interned atom text: when it reads as
    // the name asked for, it is that name's atom, and none has to be made to
    // tell. This is the path of every call on the component's own containers.
    const KOVInstanceHeader* header = KOVContainerProcs::Header(container);
    if (header != nullptr && header->instanceName != nullptr &&
        std::strcmp(header->instanceName, instanceName) == 0) {
        return header->instanceData;
    }
    CKOVStringAtom name(instanceName);
    void* data = nullptr;
    CheckHostError(KOVContainerProcs::NGetInstance(&data, container, name.Get()));
    return data;
}

// Core table calls.

KOVError KOVContainerProcs::NewFullContainer(KOVContainer* out, void* instanceData,
                                             KOVStringAtom instanceName, KOVDestroyProc destroy,
                                             KOVStringAtom interfaceName) {
    return RequiredSlot<KOVNewFullContainerV5Proc>(gContainerTable, kNewFullContainer)(
        out, instanceData, instanceName, destroy, interfaceName, 0, 0, 0);
}
int32_t KOVContainerProcs::AddRef(KOVContainer c) {
    return RequiredSlot<KOVAddRefContainerV2Proc>(gContainerTable, kAddRefContainer)(c);
}
void KOVContainerProcs::Release(KOVContainer c) noexcept {
    KOVReleaseContainerProc proc =
        Slot<KOVReleaseContainerProc>(gContainerTable, kReleaseContainer);
    if (proc != nullptr) proc(c);
}
void KOVContainerProcs::DecrementWithoutDelete(KOVContainer c) {
    RequiredSlot<KOVDecrementWithoutDeleteProc>(gContainerTable, kDecrementWithoutDelete)(c);
}
KOVError KOVContainerProcs::GetMethod(KOVProc* out, KOVContainer c, KOVStringAtom methodName,
                                      KOVStringAtom procTypeName, int32_t optional) {
    return RequiredSlot<KOVGetMethodV3Proc>(gContainerTable, kGetMethod)(out, c, methodName,
                                                                         procTypeName, optional);
}
KOVError KOVContainerProcs::NGetInstance(void** out, KOVContainer c, KOVStringAtom instanceName) {
    return RequiredSlot<KOVNGetInstanceProc>(gContainerTable, kNGetInstance)(out, c, instanceName);
}
const KOVInstanceHeader* KOVContainerProcs::Header(KOVContainer c) {
    if (c == nullptr) return nullptr;
    const void* at = reinterpret_cast<const char*>(c) + gPrimaryInstanceOffset;
    return static_cast<const KOVInstanceHeader*>(at);
}

KOVError KOVErrorProcs::NewError(const char* message, const char* component, int32_t number) {
    return RequiredSlot<KOVNewErrorProc>(gErrorTable, kNewError)(message, component, number,
                                                                 nullptr, nullptr);
}
KOVError KOVErrorProcs::GetCoreError(int32_t number) {
    return RequiredSlot<KOVGetCoreErrorProc>(gErrorTable, kGetCoreError)(number);
}
KOVError KOVErrorProcs::AddRef(KOVError e) noexcept {
    KOVErrorAddRefProcV2 proc = Slot<KOVErrorAddRefProcV2>(gErrorTable, kAddRefError);
    return proc != nullptr ? proc(e) : e;
}
void KOVErrorProcs::Release(KOVError e) noexcept {
    KOVErrorReleaseProc proc = Slot<KOVErrorReleaseProc>(gErrorTable, kReleaseError);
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

KOVStringAtom KOVStringProcs::NewStringAtom(const char* text) {
    return RequiredSlot<KOVNewStringAtomProc>(gStringTable, kNewStringAtom)(text);
}
void KOVStringProcs::DeleteStringAtom(KOVStringAtom atom) noexcept {
    KOVDeleteStringAtomProc proc = Slot<KOVDeleteStringAtomProc>(gStringTable, kDeleteStringAtom);
    if (proc != nullptr) proc(atom);
}
const char* KOVStringProcs::GetCString(KOVStringAtom atom) {
    return RequiredSlot<KOVGetCStringProc>(gStringTable, kGetCString)(atom);
}
KOVStringAtom KOVStringProcs::AddRef(KOVStringAtom atom) {
    return RequiredSlot<KOVAddRefStringAtomProc>(gStringTable, kAddRefStringAtom)(atom);
}

CKOVStringAtom::CKOVStringAtom(const char* text) : atom_(KOVStringProcs::NewStringAtom(text)) {
    if (atom_ == nullptr) RaiseOutOfMemory();
}

}  // namespace KOV_T_NMT
