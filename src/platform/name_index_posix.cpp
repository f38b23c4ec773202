#include "platform/name_index_posix.h"

namespace platform_posix {

namespace {

uint64_t gSlotsRead = 0;
uint64_t gNameComparisons = 0;

}  // namespace

uint64_t SlotsRead() {
    return gSlotsRead;
}

uint64_t NameComparisons() {
    return gNameComparisons;
}

void ResetNameComparisons() {
    gSlotsRead = 0;
    gNameComparisons = 0;
}

void CountSlotRead() {
    ++gSlotsRead;
}

void CountNameComparison() {
    ++gNameComparisons;
}

}  // namespace platform_posix
