// The pool behind every container and atom handle: only the object position
// of a live slot passes, and a freed slot's handle stays refused until a
// thousand others of its size have been freed after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "slab_pool.h"

namespace {

using kovhost::SlabPool;

const void* Offset(const void* object, std::ptrdiff_t bytes) {
    return static_cast<const char*>(object) + bytes;
}

TEST(SlabPool, OnlyTheObjectPositionOfALiveSlotPasses) {
    SlabPool pool;
    void* a = pool.Allocate(40);
    void* b = pool.Allocate(40);
    void* large = pool.Allocate(5000);
    EXPECT_TRUE(pool.IsLive(a));
    EXPECT_TRUE(pool.IsLive(b));
    EXPECT_TRUE(pool.IsLive(large));
    for (std::ptrdiff_t shift : {-8, -16, 8, 16, 24, 1}) {
        EXPECT_FALSE(pool.IsLive(Offset(b, shift))) << "shifted by " << shift;
    }
    // The slab's header and a slot never handed out.
    const auto base = reinterpret_cast<uintptr_t>(a) & ~(SlabPool::kSlabBytes - 1);
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    EXPECT_FALSE(pool.IsLive(reinterpret_cast<const void*>(base + SlabPool::kStateBytes)));
    const std::ptrdiff_t slot = static_cast<const char*>(b) - static_cast<const char*>(a);
    EXPECT_FALSE(pool.IsLive(Offset(b, slot)));
    // Memory the pool never owned, and a pool that never saw the slot.
    int foreign[8] = {};
    EXPECT_FALSE(pool.IsLive(&foreign[2]));
    EXPECT_FALSE(pool.IsLive(nullptr));
    SlabPool other;
    EXPECT_FALSE(other.IsLive(a));

    SlabPool::Retire(b);
    EXPECT_FALSE(pool.IsLive(b)) << "a retired slot is refused while its object goes";
    pool.Free(b);
    pool.Free(a);
    pool.Free(large);
    EXPECT_FALSE(pool.IsLive(a));
    EXPECT_FALSE(pool.IsLive(large));
    EXPECT_EQ(pool.LiveSlots(), 0);
}

TEST(SlabPool, FreedSlotWaitsBehindOthersOfItsSize) {
    SlabPool pool;
    void* stale = pool.Allocate(64);
    pool.Free(stale);
    std::vector<void*> made;
    for (int i = 0; i < 1100; ++i) {
        void* object = pool.Allocate(64);
        ASSERT_NE(object, stale) << "reused while " << i << " others were made";
        made.push_back(object);
    }
    EXPECT_FALSE(pool.IsLive(stale));
    // Of the 1101 freed, the 1025 freed last still wait; the others, the
    // stale one among them, are handed out again before any fresh slot.
    for (void* object : made) pool.Free(object);
    std::set<void*> waited(made.begin(), made.begin() + 75);
    waited.insert(stale);
    std::set<void*> again;
    for (int i = 0; i < 76; ++i) again.insert(pool.Allocate(64));
    EXPECT_EQ(again, waited);
    EXPECT_TRUE(pool.IsLive(stale));
    EXPECT_EQ(again.count(pool.Allocate(64)), 0u);
    EXPECT_EQ(pool.SlabCount(), 1u) << "slots of one size share their slab";
}

}  // namespace
