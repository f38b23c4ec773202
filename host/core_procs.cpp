// The five core procedures and the bootstrap procedure that answers them.
#include <string>
#include <vector>

#include "books.h"
#include "broker_install.h"
#include "kov/kov_core.h"
#include "kovhost.h"
#include "registry.h"

namespace kovhost {
namespace {

int64_t bootstrapCalls = 0;

std::vector<std::string>& Reports() {
    static auto* reports = new std::vector<std::string>;
    return *reports;
}

int32_t CoreRegisterProcAddress(const char* interfaceName, const char* methodName,
                                const char* procTypeName, KOVProc proc) {
    return RegisterProc(interfaceName, methodName, procTypeName, proc) ? 1 : 0;
}

void CoreReportError(const char* text) {
    Reports().emplace_back(text != nullptr ? text : "");
}

void CoreUnregisterInterface(const char* interfaceName) {
    UnregisterInterface(interfaceName);
}

const int32_t* CoreGetUnregisterCountAddr() {
    return UnregisterCounterAddress();
}

int32_t CoreIsMultiThreaded() {
    return 0;
}

}  // namespace

const std::vector<std::string>& ReportedErrors() {
    return Reports();
}

void ClearReportedErrors() {
    Reports().clear();
}

int64_t BootstrapCalls() {
    return bootstrapCalls;
}

void InstallCoreProcs() {
    RegisterTyped(KOV_CORE_INTERFACE, KOV_REGISTER_PROC_ADDRESS, KOV_REGISTER_PROC_ADDRESS,
                  &CoreRegisterProcAddress);
    RegisterTyped(KOV_CORE_INTERFACE, KOV_REPORT_ERROR, KOV_REPORT_ERROR, &CoreReportError);
    RegisterTyped(KOV_CORE_INTERFACE, KOV_UNREGISTER_INTERFACE, KOV_UNREGISTER_INTERFACE,
                  &CoreUnregisterInterface);
    RegisterTyped(KOV_CORE_INTERFACE, KOV_GET_UNREGISTER_COUNT_ADDR, KOV_GET_UNREGISTER_COUNT_ADDR,
                  &CoreGetUnregisterCountAddr);
    RegisterTyped(KOV_CORE_INTERFACE, KOV_IS_MULTI_THREADED, KOV_IS_MULTI_THREADED,
                  &CoreIsMultiThreaded);
}

}  // namespace kovhost

extern "C" KOVProc KOVHostBootstrap(const char* interfaceName, const char* methodName,
                                    const char* procTypeName) {
    ++kovhost::bootstrapCalls;
    return kovhost::FindProc(interfaceName, methodName, procTypeName);
}
