// The broker client's start-up and shut-down, the binding of procedure
// tables, and the core procedures fetched from the bootstrap procedure
// itself. Each core table and its calls live in a file of their own
// (kov_container_procs.cpp, kov_error_procs.cpp, kov_string_procs.cpp,
// kov_memory_procs.cpp); process detach in kov_detach.cpp.
#include "frame/kov_broker.h"

#include "frame/kov_broker_state.h"
#include "frame/kov_core_tables.h"
#include "frame/lazy_terminate.h"

namespace KOV_T_NMT {

namespace {

KOVBootstrapProc gBootstrap = nullptr;
KOVRegisterProcAddress gRegisterProcAddress = nullptr;
KOVReportError gReportError = nullptr;
KOVUnregisterInterface gUnregisterInterface = nullptr;
KOVGetUnregisterCountAddr gGetUnregisterCountAddr = nullptr;
KOVIsMultiThreaded gIsMultiThreaded = nullptr;
const int32_t* gUnregisterCounter = nullptr;
bool gCoreBound = false;

template <typename T>
T FetchCore(const char* name) {
    return reinterpret_cast<T>(gBootstrap(KOV_CORE_INTERFACE, name, name));
}

}  // namespace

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

    BindContainerTable();
    if (!BindErrorTable()) return false;
    if (!RefreshProcTable(StringTable())) return false;
    if (!RefreshProcTable(MemoryTable())) RaiseMissingInterface();
    gCoreBound = true;

    return InitializeLazyTerminateList();
}

void ShutDown() {
    if (gBootstrap == nullptr) return;
    TerminateLazyTerminateList();
    ReleaseCoreErrors();
    gBootstrap = nullptr;
    // The counter belongs to the broker; a stopped client holds nothing of it.
    gUnregisterCounter = nullptr;
}

bool IsStarted() {
    return gBootstrap != nullptr;
}
bool IsCoreBound() {
    return gCoreBound;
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

}  // namespace KOV_T_NMT
