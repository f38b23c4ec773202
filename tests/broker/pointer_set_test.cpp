// The live set behind every handle check, against std::unordered_set as the
// oracle. Addresses are packed densely and erased in a shuffled order, so
// that probe runs wrap and deletions have to shift members back.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unordered_set>
#include <vector>

#include "pointer_set.h"

namespace {

// Made-up addresses, never dereferenced.
const void* AddressOf(size_t n) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return reinterpret_cast<const void*>(uintptr_t{0x10000} + n * 16);
}

TEST(PointerSet, AgreesWithAnOracleThroughGrowthAndErasure) {
    kovhost::PointerSet set;
    std::unordered_set<const void*> oracle;
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> pick(0, 5000);
    for (int step = 0; step < 200000; ++step) {
        const void* address = AddressOf(pick(random));
        switch (random() % 3) {
            case 0:
                ASSERT_EQ(set.Insert(address), oracle.insert(address).second) << step;
                break;
            case 1:
                ASSERT_EQ(set.Erase(address), oracle.erase(address) == 1) << step;
                break;
            default:
                ASSERT_EQ(set.Contains(address), oracle.count(address) == 1) << step;
        }
        ASSERT_EQ(set.Size(), oracle.size());
    }
    // Every member is still found after all that shifting; nothing else is.
    for (size_t n = 0; n <= 5000; ++n) {
        ASSERT_EQ(set.Contains(AddressOf(n)), oracle.count(AddressOf(n)) == 1) << n;
    }
}

TEST(PointerSet, EmptiesCompletelyAndRefusesNone) {
    kovhost::PointerSet set;
    EXPECT_FALSE(set.Contains(nullptr));
    EXPECT_FALSE(set.Erase(AddressOf(1)));
    std::vector<size_t> order(10000);
    for (size_t n = 0; n < order.size(); ++n) {
        order[n] = n;
        ASSERT_TRUE(set.Insert(AddressOf(n)));
    }
    EXPECT_FALSE(set.Insert(AddressOf(3)));
    std::shuffle(order.begin(), order.end(), std::mt19937(11));
    for (size_t i = 0; i < order.size(); ++i) {
        ASSERT_TRUE(set.Erase(AddressOf(order[i])));
        ASSERT_FALSE(set.Contains(AddressOf(order[i])));
        if (i + 1 < order.size()) {
            ASSERT_TRUE(set.Contains(AddressOf(order[i + 1])));
        }
    }
    EXPECT_EQ(set.Size(), 0u);
    EXPECT_FALSE(set.Contains(nullptr));
}

}  // namespace
