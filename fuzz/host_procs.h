// The reference host's procedures that the fuzzers call themselves, as a
// host finds them: through the bootstrap procedure, by interface, method and
// procedure-type name.
#ifndef PDFSETTINGS_FUZZ_HOST_PROCS_H
#define PDFSETTINGS_FUZZ_HOST_PROCS_H

#include "host/bound_procs.h"

namespace host_procs {

// The object model's procedures, and the core ones the fuzzers call beside
// them. The reference host has them all.
struct Procs : kovhost::bound::ObjectModelProcs {
    kovhost::bound::ContainerProcs containers;
    kovhost::bound::StringProcs strings;
};

inline const Procs& P() {
    static const Procs procs;
    return procs;
}

}  // namespace host_procs

#endif
