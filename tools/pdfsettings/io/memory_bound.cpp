#include "io/memory_bound.h"

#include "platform/host_platform.h"

namespace pdfsettings_tool {

uint64_t MemoryBound() {
    return PhysicalMemoryBytes() / 4;
}

uint64_t MostInputBytes() {
    const uint64_t bound = MemoryBound();
    return bound != 0 && bound < UINT32_MAX ? bound : UINT32_MAX;
}

}  // namespace pdfsettings_tool
