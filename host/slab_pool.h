// Fixed-size slots carved from large aligned slabs, for host objects whose
// handles a component hands back and the broker must check before trusting.
//
// A handle is the address of an object in a slot. Checking one reads no
// memory at the handle until the handle is known to lie in one of the
// pool's slabs: the slab is found by masking the address and looking the
// slab up in a small set of slab addresses (a few hundred slabs hold
// millions of values, so the set stays in cache); then the address must be
// the object position of a slot that has been handed out, and the slot's
// state word, just in front of the object, must say it is live. The state
// word also counts the slot's generations.
//
// A freed slot waits in a first-in, first-out queue behind at least
// kQuarantine other freed slots of its size before it can be handed out again,
// so a stale handle is refused for a long while after its object went,
// not only until the next object of that size is made.
//
// The host's pools never give slabs back: they are its store of objects for
// the whole process, and components may release handles while it exits.
#ifndef KOVHOST_SLAB_POOL_H
#define KOVHOST_SLAB_POOL_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "pointer_set.h"

namespace kovhost {

class SlabPool {
public:
    // Objects larger than this do not fit a slot.
    static constexpr size_t kMaxObjectSize = 32 * 1024 - 16;
    // Objects are placed 8 bytes behind a 16-byte boundary.
    static constexpr size_t kObjectAlignment = 8;

    SlabPool() = default;
    // Gives the slabs back; the host's own pools are never destroyed.
    ~SlabPool();
    SlabPool(const SlabPool&) = delete;
    SlabPool& operator=(const SlabPool&) = delete;

    // Room for an object of size bytes, at most kMaxObjectSize; the slot is
    // live from now on. Throws std::bad_alloc when no slab can be had.
    void* Allocate(size_t size);
    // Whether object is the object position of a live slot of this pool.
    // Every handle check comes here, so it is inline.
    bool IsLive(const void* object) const {
        const auto address = reinterpret_cast<uintptr_t>(object);
        if ((address & 15) != kStateBytes) return false;
        const uintptr_t base = address & ~(kSlabBytes - 1);
        // Checks come in runs on one slab: the last slab found is tried first.
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        if (base != lastSlab_ && !slabs_.Contains(reinterpret_cast<const void*>(base)))
            return false;
        lastSlab_ = base;
        const uintptr_t offset = address - kStateBytes - base;
        if (offset < kFirstSlot) return false;
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        const auto* header = reinterpret_cast<const SlabHeader*>(base);
        const uint64_t index = ((offset - kFirstSlot) * header->reciprocal) >> 40;
        if (index * header->slotSize != offset - kFirstSlot || index >= header->used) return false;
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        const uint64_t state = *reinterpret_cast<const uint64_t*>(address - kStateBytes);
        return (state & kTagMask) == kLiveTag;
    }
    // The slot stops being live but is not yet free: its handle is refused
    // while the object in it is torn down.
    static void Retire(void* object);
    // Gives back a slot that Allocate answered, live or retired.
    void Free(void* object);

    // Slabs taken so far and slots handed out and not freed, for tests.
    size_t SlabCount() const { return slabs_.Size(); }
    int64_t LiveSlots() const { return liveSlots_; }

    // Slabs are aligned to their size, so the slab around any address is
    // found by masking it.
    static constexpr uintptr_t kSlabBytes = uintptr_t{1} << 20;
    // The slab's header takes the first cache line; slots follow.
    static constexpr uintptr_t kFirstSlot = 64;
    // The state word in front of each object.
    static constexpr uintptr_t kStateBytes = 8;
    // The low four bits of a state word tell live, retired and free slots
    // apart; the slot's generation sits above them.
    static constexpr uint64_t kTagMask = 0xF;
    static constexpr uint64_t kLiveTag = 0x6;
    static constexpr uint64_t kRetiredTag = 0xA;
    static constexpr uint64_t kFreeTag = 0x1;

private:
    struct SlabHeader {
        uint32_t slotSize;
        uint32_t slotCount;
        uint32_t used;  // slots handed out at least once; the rest were never written
        uint32_t classIndex;
        // Rounded-up 2^40 / slotSize: offsets below 2^20 divide exactly by a
        // multiplication, and the product shows whether the offset is a slot's.
        uint64_t reciprocal;
    };
    static_assert(sizeof(SlabHeader) <= kFirstSlot, "the header fits in front of the slots");

    struct SizeClass {
        uint32_t slotSize = 0;
        char* slab = nullptr;  // the slab fresh slots come from
        // Freed slots first wait in a first-in, first-out ring, until
        // kQuarantine slots freed after them have joined it; then they go
        // on a stack from which slots are handed out again, the most
        // recently parked first, so that a read after a teardown reuses
        // memory close by rather than strewn over every slab. Arrays rather
        // than lists through the slots: taking a slot needs no load from
        // the slot itself.
        std::unique_ptr<char*[]> ring;
        size_t ringCapacity = 0;  // a power of two
        size_t ringHead = 0;
        size_t ringCount = 0;
        std::unique_ptr<char*[]> stack;
        size_t stackCapacity = 0;
        size_t stackCount = 0;
    };
    static constexpr size_t kClassCount = 48;

    static size_t ClassIndex(size_t slotBytes);
    char* FreshSlot(size_t classIndex);
    // Queues a freed slot; false when there is no room for it.
    static bool Queue(SizeClass& sizeClass, char* slot) noexcept;

    SizeClass classes_[kClassCount];
    PointerSet slabs_;
    std::vector<void*> slabList_;     // the same slabs, for giving them back
    mutable uintptr_t lastSlab_ = 0;  // a slab of this pool, or 0
    int64_t liveSlots_ = 0;
};

}  // namespace kovhost

#endif
