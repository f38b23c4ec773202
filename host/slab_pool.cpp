#include "slab_pool.h"

#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KOVHOST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOVHOST_ASAN 1
#endif
#endif

#if defined(KOVHOST_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace kovhost {
namespace {

// Slabs are aligned to their size, so the slab around any address is found
// by masking it.
constexpr uintptr_t kSlabBytes = uintptr_t{1} << 20;
// The slab's header takes the first cache line; slots follow.
constexpr uintptr_t kFirstSlot = 64;
// The state word in front of each object.
constexpr uintptr_t kStateBytes = 8;

// The low four bits of a state word tell live, retired and free slots
// apart; a live or retired slot's generation sits above them, a free
// slot's word holds the next free slot's address (16-aligned) instead.
constexpr uint64_t kTagMask = 0xF;
constexpr uint64_t kLiveTag = 0x6;
constexpr uint64_t kRetiredTag = 0xA;
constexpr uint64_t kFreeTag = 0x1;

// How many freed slots of a size wait before the oldest is handed out again.
constexpr size_t kQuarantine = 1024;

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

uint64_t& StateOf(char* slot) {
    return *reinterpret_cast<uint64_t*>(slot);
}

void Poison(const void* address, size_t bytes) {
#if defined(KOVHOST_ASAN)
    ASAN_POISON_MEMORY_REGION(address, bytes);
#else
    (void)address;
    (void)bytes;
#endif
}

void Unpoison(const void* address, size_t bytes) {
#if defined(KOVHOST_ASAN)
    ASAN_UNPOISON_MEMORY_REGION(address, bytes);
#else
    (void)address;
    (void)bytes;
#endif
}

// Slot sizes: every 16 bytes up to 512, then steps of about a quarter.
constexpr uint32_t kLargeSlots[] = {640,  768,  1024, 1280, 1536,  2048,  2560,
                                    3072, 4096, 6144, 8192, 12288, 16384, 32768};
constexpr size_t kSmallClasses = (512 - 32) / 16 + 1;  // 32, 48, ... 512

uint32_t SlotSizeOf(size_t index) {
    return index < kSmallClasses ? static_cast<uint32_t>(32 + 16 * index)
                                 : kLargeSlots[index - kSmallClasses];
}

}  // namespace

size_t SlabPool::ClassIndex(size_t slotBytes) {
    if (slotBytes <= 32) return 0;
    if (slotBytes <= 512) return (slotBytes - 32 + 15) / 16;
    size_t index = kSmallClasses;
    while (kLargeSlots[index - kSmallClasses] < slotBytes) ++index;
    return index;
}

static_assert((512 - 32) / 16 + 1 + sizeof(kLargeSlots) / sizeof(kLargeSlots[0]) <= 48,
              "every size class has a place");

char* SlabPool::FreshSlot(size_t classIndex) {
    SizeClass& sizeClass = classes_[classIndex];
    auto* header = reinterpret_cast<SlabHeader*>(sizeClass.slab);
    if (header == nullptr || header->used == header->slotCount) {
        // Room in the slab set first, so that a slab is never taken without
        // being known.
        void* memory = ::operator new (kSlabBytes, std::align_val_t{kSlabBytes});
        try {
            slabs_.Insert(memory);
        } catch (...) {
            ::operator delete (memory, std::align_val_t{kSlabBytes});
            throw;
        }
        header = static_cast<SlabHeader*>(memory);
        header->slotSize = SlotSizeOf(classIndex);
        header->slotCount = static_cast<uint32_t>((kSlabBytes - kFirstSlot) / header->slotSize);
        header->used = 0;
        header->classIndex = static_cast<uint32_t>(classIndex);
        header->reciprocal = ((uint64_t{1} << 40) + header->slotSize - 1) / header->slotSize;
        Poison(static_cast<char*>(memory) + kFirstSlot, kSlabBytes - kFirstSlot);
        sizeClass.slab = static_cast<char*>(memory);
        sizeClass.slotSize = header->slotSize;
    }
    char* slot = sizeClass.slab + kFirstSlot + uintptr_t{header->used} * header->slotSize;
    ++header->used;
    Unpoison(slot, kStateBytes);
    StateOf(slot) = 0;  // generation 0, not yet live
    return slot;
}

void* SlabPool::Allocate(size_t size) {
    if (size > kMaxObjectSize) throw std::bad_alloc();
    const size_t classIndex = ClassIndex(size + kStateBytes);
    SizeClass& sizeClass = classes_[classIndex];
    char* slot = nullptr;
    uint64_t generation = 0;
    if (sizeClass.freeCount > kQuarantine) {
        slot = sizeClass.freeHead;
        const uint64_t next = StateOf(slot) & ~kTagMask;
        sizeClass.freeHead = reinterpret_cast<char*>(static_cast<uintptr_t>(next));
        if (sizeClass.freeHead == nullptr) sizeClass.freeTail = nullptr;
        --sizeClass.freeCount;
        // The generation of a freed slot is kept in the object's first word.
        generation = *reinterpret_cast<uint64_t*>(slot + kStateBytes) + 1;
    } else {
        slot = FreshSlot(classIndex);
    }
    StateOf(slot) = (generation << 4) | kLiveTag;
    Unpoison(slot + kStateBytes, sizeClass.slotSize - kStateBytes);
    ++liveSlots_;
    return slot + kStateBytes;
}

bool SlabPool::IsLive(const void* object) const {
    const auto address = reinterpret_cast<uintptr_t>(object);
    if ((address & 15) != kStateBytes) return false;
    const uintptr_t base = address & ~(kSlabBytes - 1);
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    if (!slabs_.Contains(reinterpret_cast<const void*>(base))) return false;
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

void SlabPool::Retire(void* object) {
    uint64_t& state = StateOf(static_cast<char*>(object) - kStateBytes);
    state = (state & ~kTagMask) | kRetiredTag;
}

void SlabPool::Free(void* object) {
    char* slot = static_cast<char*>(object) - kStateBytes;
    const uintptr_t base = reinterpret_cast<uintptr_t>(slot) & ~(kSlabBytes - 1);
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const auto* header = reinterpret_cast<const SlabHeader*>(base);
    SizeClass& sizeClass = classes_[header->classIndex];
    // The generation waits in the object's first word; the state word links
    // the queue.
    const uint64_t generation = StateOf(slot) >> 4;
    std::memcpy(static_cast<char*>(object), &generation, sizeof generation);
    StateOf(slot) = kFreeTag;
    Poison(slot + kStateBytes + sizeof generation,
           header->slotSize - kStateBytes - sizeof generation);
    if (sizeClass.freeTail != nullptr) {
        StateOf(sizeClass.freeTail) =
            static_cast<uint64_t>(reinterpret_cast<uintptr_t>(slot)) | kFreeTag;
    } else {
        sizeClass.freeHead = slot;
    }
    sizeClass.freeTail = slot;
    ++sizeClass.freeCount;
    --liveSlots_;
}

}  // namespace kovhost
