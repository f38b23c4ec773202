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

// The most bytes that the memory interface's live blocks may hold together;
// an Alloc or Realloc that would go beyond it answers none, as a host out
// of memory does. 0, the start, sets no bound. Where the system promises
// memory it may not have (Linux), a host that sets a bound is told no and
// can say so, instead of being ended by the system once the pages are used.
void SetMemoryLimit(uint64_t bytes);

// The path argument of the component's procedures ("NewFromFile", "Write"):
// the byte-order mark FE FF, then the path in UTF-16 big-endian, no
// terminating zero. The path is UTF-8, as file names are on the systems the
// reference host serves (the Windows programs run in the UTF-8 code page).
// A path that is not UTF-8 text or that holds a zero byte is refused with
// std::invalid_argument: replacing or cutting it would name another file.
std::string PathBufferBytes(const std::string& path);
// Those bytes in a new shared buffer with one reference for the caller, who
// releases it; std::bad_alloc when the broker cannot make the buffer.
KOVSharedBuff NewPathBuffer(const std::string& path);

// A registered procedure as its type, or nullptr.
template <typename T>
T Proc(const char* interfaceName, const char* methodName, const char* procTypeName) {
    return reinterpret_cast<T>(KOVHostBootstrap(interfaceName, methodName, procTypeName));
}

}  // namespace kovhost

#endif
