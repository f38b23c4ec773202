// The broker's view of a container's private parts: further instances, added
// interfaces, and destruction. Only the container table uses it.
#ifndef KOVHOST_CONTAINER_ACCESS_H
#define KOVHOST_CONTAINER_ACCESS_H

#include <utility>
#include <vector>

#include "container.h"

namespace kovhost {

struct ContainerExtras {
    // Instances beside the primary one, by interned name atom (one reference each).
    std::vector<std::pair<KOVStringAtom, void*>> instances;
    // Interfaces searched after the signature's, one atom reference each.
    std::vector<KOVStringAtom> interfaces;
};

struct ContainerAccess {
    // Made on first use.
    static ContainerExtras& Extras(Container& c);
    static const ContainerExtras* FindExtras(const Container& c);
    static void SetPrimaryData(Container& c, void* data) { c.header_.instanceData = data; }
    // Destroys the container now, whatever its count.
    static void Destroy(Container& c);
};

}  // namespace kovhost

#endif
