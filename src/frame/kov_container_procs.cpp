// The container table of the broker client, and the instance data found
// behind a container.
#include <cstring>

#include "frame/kov_broker.h"
#include "frame/kov_broker_state.h"
#include "frame/kov_core_tables.h"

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

// An empty Release slot acts as a procedure that does nothing, so an empty
// holder can be released before start-up.
KOVProc gContainerSlots[kContainerSlots];
KOVProcTable gContainerTable = {KOV_CONTAINER_INTERFACE, kContainerDesc, kContainerSlots,
                                gContainerSlots};

// Read once at start-up: every container call of the component's own
// containers goes through Header().
int32_t gPrimaryInstanceOffset = 0;

}  // namespace

KOVProcTable& ContainerTable() {
    return gContainerTable;
}

void BindContainerTable() {
    if (!RefreshProcTable(gContainerTable)) RaiseMissingInterface();
    gPrimaryInstanceOffset =
        RequiredSlot<KOVGetOffsetToPrimaryInstProc>(gContainerTable, kGetOffsetToPrimaryInstance)();
}

int32_t PrimaryInstanceOffset() {
    return gPrimaryInstanceOffset;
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
        ProcAt<KOVReleaseContainerProc>(gContainerTable, kReleaseContainer);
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

}  // namespace KOV_T_NMT
