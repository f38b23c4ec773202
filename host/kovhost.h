// The reference host as hosts, tests and tools use it: the bootstrap
// procedure to hand to a component, the reports it received, and typed
// access to any registered procedure.
#ifndef KOVHOST_KOVHOST_H
#define KOVHOST_KOVHOST_H

#include <cstdint>
#include <string>
#include <vector>

#include "books.h"
#include "kov/kov.h"

extern "C" KOVProc KOVHostBootstrap(const char* interfaceName, const char* methodName,
                                    const char* procTypeName);

namespace kovhost {

// Texts that reached "KOVReportError", oldest first.
const std::vector<std::string>& ReportedErrors();
void ClearReportedErrors();

// How often KOVHostBootstrap was called: a component whose tables are
// current must not ask again.
int64_t BootstrapCalls();

// A registered procedure as its type, or nullptr.
template <typename T>
T Proc(const char* interfaceName, const char* methodName, const char* procTypeName) {
    return reinterpret_cast<T>(KOVHostBootstrap(interfaceName, methodName, procTypeName));
}

}  // namespace kovhost

#endif
