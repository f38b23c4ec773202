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
// kQuarantine other freed slots of its size before it is handed out again,
// so a stale handle is refused for a long while after its object went,
// not only until the next object of that size is made.
//
// The pool never gives slabs back: it is the host's store of objects for
// the whole process, and components may release handles while it exits.
#ifndef KOVHOST_SLAB_POOL_H
#define KOVHOST_SLAB_POOL_H

#include <cstddef>
#include <cstdint>

#include "pointer_set.h"

namespace kovhost {

class SlabPool {
public:
    // Objects larger than this do not fit a slot.
    static constexpr size_t kMaxObjectSize = 32 * 1024 - 16;
    // Objects are placed 8 bytes behind a 16-byte boundary.
    static constexpr size_t kObjectAlignment = 8;

    SlabPool() = default;
    SlabPool(const SlabPool&) = delete;
    SlabPool& operator=(const SlabPool&) = delete;

    // Room for an object of size bytes, at most kMaxObjectSize; the slot is
    // live from now on. Throws std::bad_alloc when no slab can be had.
    void* Allocate(size_t size);
    // Whether object is the object position of a live slot of this pool.
    bool IsLive(const void* object) const;
    // The slot stops being live but is not yet free: its handle is refused
    // while the object in it is torn down.
    static void Retire(void* object);
    // Gives back a slot that Allocate answered, live or retired.
    void Free(void* object);

    // Slabs taken so far and slots handed out and not freed, for tests.
    size_t SlabCount() const { return slabs_.Size(); }
    int64_t LiveSlots() const { return liveSlots_; }

private:
    struct SizeClass {
        uint32_t slotSize = 0;
        char* slab = nullptr;  // the slab fresh slots come from
        // First-in, first-out queue of freed slots, linked through their
        // state words.
        char* freeHead = nullptr;
        char* freeTail = nullptr;
        size_t freeCount = 0;
    };
    static constexpr size_t kClassCount = 48;

    static size_t ClassIndex(size_t slotBytes);
    char* FreshSlot(size_t classIndex);

    SizeClass classes_[kClassCount];
    PointerSet slabs_;
    int64_t liveSlots_ = 0;
};

}  // namespace kovhost

#endif
