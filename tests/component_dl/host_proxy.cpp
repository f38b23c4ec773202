#include "host_proxy.h"

#include <cstring>

#include "kovhost.h"

namespace proxy {

namespace {

Settings gSettings;
std::map<std::string, int> gLookups;
bool gArmed = false;
int gCallsSinceArmed = 0;
const int32_t kZero = 0;

std::map<std::string, int> gCalls;

void Note(const char* name = "Bootstrap") {
    ++gCalls[name];
    if (gArmed) ++gCallsSinceArmed;
}

template <typename T>
T Real(const char* interfaceName, const char* methodName, const char* procTypeName) {
    return reinterpret_cast<T>(KOVHostBootstrap(interfaceName, methodName, procTypeName));
}

void ReleaseContainer(KOVContainer c) {
    Note("Container.Release");
    Real<KOVReleaseContainerProc>(KOV_CONTAINER_INTERFACE, "Release",
                                  KOV_RELEASE_CONTAINER_PROC)(c);
}
void DeleteStringAtom(KOVStringAtom a) {
    Note("String.DeleteStringAtom");
    Real<KOVDeleteStringAtomProc>(KOV_STRING_INTERFACE, "DeleteStringAtom",
                                  KOV_DELETE_STRING_ATOM_PROC)(a);
}
KOVError AddRefError(KOVError e) {
    Note("Error.AddRef");
    return Real<KOVErrorAddRefProcV2>(KOV_ERROR_INTERFACE, "AddRef", KOV_ERROR_ADD_REF_PROC)(e);
}
void ReleaseError(KOVError e) {
    Note("Error.Release");
    Real<KOVErrorReleaseProc>(KOV_ERROR_INTERFACE, "Release", KOV_ERROR_RELEASE_PROC)(e);
}
KOVError GetCoreError(int32_t number) {
    Note("Error.GetCoreError");
    if (number == 0 && gSettings.noCoreError0) return nullptr;
    return Real<KOVGetCoreErrorProc>(KOV_ERROR_INTERFACE, "GetCoreError",
                                     KOV_GET_CORE_ERROR_PROC)(number);
}
void ReleaseBuffer(KOVSharedBuff b) {
    Note("SharedBuff.Release");
    Real<KOVSharedBuffReleaseProc>(KOV_SHARED_BUFF_INTERFACE, "Release",
                                   KOV_SHARED_BUFF_RELEASE_PROC)(b);
}
void FreeBlock(void* block) {
    Note("Memory.Free");
    Real<KOVMemFreeProc>(KOV_MEMORY_INTERFACE, "Free", KOV_MEM_FREE_PROC)(block);
}
void ReportError(const char* text) {
    Note("KOV.ReportError");
    Real<KOVReportError>("KOV", KOV_REPORT_ERROR, KOV_REPORT_ERROR)(text);
}
void UnregisterInterface(const char* name) {
    Note("KOV.UnregisterInterface");
    Real<KOVUnregisterInterface>("KOV", KOV_UNREGISTER_INTERFACE, KOV_UNREGISTER_INTERFACE)(name);
}
const int32_t* GetUnregisterCountAddr() {
    Note("KOV.GetUnregisterCountAddr");
    if (gSettings.zeroCounter) return &kZero;
    return Real<KOVGetUnregisterCountAddr>("KOV", KOV_GET_UNREGISTER_COUNT_ADDR,
                                           KOV_GET_UNREGISTER_COUNT_ADDR)();
}

struct Wrapper {
    const char* interfaceName;
    const char* methodName;
    KOVProc proc;
};
const Wrapper kWrappers[] = {
    {KOV_CONTAINER_INTERFACE, "Release", reinterpret_cast<KOVProc>(&ReleaseContainer)},
    {KOV_STRING_INTERFACE, "DeleteStringAtom", reinterpret_cast<KOVProc>(&DeleteStringAtom)},
    {KOV_ERROR_INTERFACE, "AddRef", reinterpret_cast<KOVProc>(&AddRefError)},
    {KOV_ERROR_INTERFACE, "Release", reinterpret_cast<KOVProc>(&ReleaseError)},
    {KOV_ERROR_INTERFACE, "GetCoreError", reinterpret_cast<KOVProc>(&GetCoreError)},
    {KOV_SHARED_BUFF_INTERFACE, "Release", reinterpret_cast<KOVProc>(&ReleaseBuffer)},
    {KOV_MEMORY_INTERFACE, "Free", reinterpret_cast<KOVProc>(&FreeBlock)},
    {"KOV", KOV_REPORT_ERROR, reinterpret_cast<KOVProc>(&ReportError)},
    {"KOV", KOV_UNREGISTER_INTERFACE, reinterpret_cast<KOVProc>(&UnregisterInterface)},
    {"KOV", KOV_GET_UNREGISTER_COUNT_ADDR, reinterpret_cast<KOVProc>(&GetUnregisterCountAddr)},
};

}  // namespace

void Reset(const Settings& settings) {
    gSettings = settings;
    gLookups.clear();
    gCalls.clear();
    gArmed = false;
    gCallsSinceArmed = 0;
}

KOVProc Bootstrap(const char* interfaceName, const char* methodName, const char* procTypeName) {
    Note();
    ++gLookups[interfaceName];
    if (gSettings.omitted.count(std::string(interfaceName) + "." + methodName) != 0) {
        return nullptr;
    }
    KOVProc real = KOVHostBootstrap(interfaceName, methodName, procTypeName);
    if (real == nullptr) return nullptr;
    for (const Wrapper& w : kWrappers) {
        if (std::strcmp(w.interfaceName, interfaceName) == 0 &&
            std::strcmp(w.methodName, methodName) == 0) {
            return w.proc;
        }
    }
    return real;
}

int LookupsOf(const std::string& interfaceName) {
    auto it = gLookups.find(interfaceName);
    return it != gLookups.end() ? it->second : 0;
}

int TotalLookups() {
    int total = 0;
    for (const auto& each : gLookups) total += each.second;
    return total;
}

void Arm() {
    gArmed = true;
    gCallsSinceArmed = 0;
}

int CallsSinceArmed() {
    return gCallsSinceArmed;
}

}  // namespace proxy

namespace proxy {

int Calls(const std::string& name) {
    auto it = gCalls.find(name);
    return it != gCalls.end() ? it->second : 0;
}

}  // namespace proxy
