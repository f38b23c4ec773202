#include "slab_pool.h"

#include <algorithm>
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

// How many freed slots of a size wait before the oldest is handed out again.
constexpr size_t kQuarantine = 1024;
// The ring holds the waiting slots and the one about to join them; a power
// of two, so that positions wrap by masking rather than dividing.
constexpr size_t kRingCapacity = 2048;
static_assert(kRingCapacity >= kQuarantine + 1 && (kRingCapacity & (kRingCapacity - 1)) == 0,
              "the ring holds the quarantine and wraps by masking");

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

SlabPool::~SlabPool() {
    for (void* slab : slabList_) {
        Unpoison(slab, kSlabBytes);
        ::operator delete (slab, std::align_val_t{kSlabBytes});
    }
}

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
            slabList_.reserve(slabList_.size() + 1);
            slabs_.Insert(memory);
        } catch (...) {
            ::operator delete (memory, std::align_val_t{kSlabBytes});
            throw;
        }
        slabList_.push_back(memory);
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
    if (sizeClass.stackCount > 0) {
        slot = sizeClass.stack[--sizeClass.stackCount];
        generation = (StateOf(slot) >> 4) + 1;
    } else {
        slot = FreshSlot(classIndex);
    }
    StateOf(slot) = (generation << 4) | kLiveTag;
    Unpoison(slot + kStateBytes, sizeClass.slotSize - kStateBytes);
    ++liveSlots_;
    return slot + kStateBytes;
}

void SlabPool::Retire(void* object) {
    uint64_t& state = StateOf(static_cast<char*>(object) - kStateBytes);
    state = (state & ~kTagMask) | kRetiredTag;
}

bool SlabPool::Queue(SizeClass& sizeClass, char* slot) noexcept {
    if (sizeClass.ring == nullptr) {
        sizeClass.ring.reset(new (std::nothrow) char*[kRingCapacity]);
        if (sizeClass.ring == nullptr) return false;
        sizeClass.ringCapacity = kRingCapacity;
    }
    const size_t mask = sizeClass.ringCapacity - 1;
    if (sizeClass.ringCount == kQuarantine + 1) {
        // The oldest has waited long enough: it may be handed out again.
        if (sizeClass.stackCount == sizeClass.stackCapacity) {
            const size_t capacity =
                sizeClass.stackCapacity == 0 ? 4096 : sizeClass.stackCapacity * 2;
            std::unique_ptr<char*[]> stack(new (std::nothrow) char*[capacity]);
            if (stack == nullptr) return false;
            std::copy(sizeClass.stack.get(), sizeClass.stack.get() + sizeClass.stackCount,
                      stack.get());
            sizeClass.stack = std::move(stack);
            sizeClass.stackCapacity = capacity;
        }
        sizeClass.stack[sizeClass.stackCount++] = sizeClass.ring[sizeClass.ringHead];
        sizeClass.ringHead = (sizeClass.ringHead + 1) & mask;
        --sizeClass.ringCount;
    }
    sizeClass.ring[(sizeClass.ringHead + sizeClass.ringCount) & mask] = slot;
    ++sizeClass.ringCount;
    return true;
}

void SlabPool::Free(void* object) {
    char* slot = static_cast<char*>(object) - kStateBytes;
    const uintptr_t base = reinterpret_cast<uintptr_t>(slot) & ~(kSlabBytes - 1);
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const auto* header = reinterpret_cast<const SlabHeader*>(base);
    SizeClass& sizeClass = classes_[header->classIndex];
    StateOf(slot) = (StateOf(slot) & ~kTagMask) | kFreeTag;
    Poison(object, header->slotSize - kStateBytes);
    // A slot the ring has no room for stays free for good.
    Queue(sizeClass, slot);
    --liveSlots_;
}

}  // namespace kovhost
