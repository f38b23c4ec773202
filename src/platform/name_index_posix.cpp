#include "platform/name_index_posix.h"

namespace platform_posix {

namespace {

uint64_t gNameComparisons = 0;

}  // namespace

uint64_t NameComparisons() {
    return gNameComparisons;
}

void ResetNameComparisons() {
    gNameComparisons = 0;
}

void CountNameComparison() {
    ++gNameComparisons;
}

}  // namespace platform_posix
