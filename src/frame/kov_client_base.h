// Memory of the component and the base classes of its objects.
//
// Every object and buffer of the component lives in memory from the broker's
// Alloc and goes back through its Free, never the process heap:
//
//   void* block = KOV_T_NMT::KOVAllocOrThrow(size);   // raises "bad allocation"
//   KOV_T_NMT::KOVFree(block);
//
//   class Parser : public KOV_T_NMT::CKOVVirtualClientBase { ... };
//   Parser* p = new Parser(...);   // Alloc; "bad allocation" when it answers none
//   delete p;                      // the deleting destructor hands the block to Free
//
//   std::vector<char, KOV_T_NMT::KOVAllocator<char>> scratch;  // standard containers too
#ifndef PDFSETTINGS_FRAME_KOV_CLIENT_BASE_H
#define PDFSETTINGS_FRAME_KOV_CLIENT_BASE_H

#include <cstddef>
#include <cstdint>

#include "frame/kov_exceptions.h"

namespace KOV_T_NMT {

// A block from the broker's Alloc, or none (also when the memory table is not
// bound or the size does not fit in 32 bits).
void* KOVAlloc(size_t size) noexcept;
// As KOVAlloc, raising the out-of-memory exception instead of answering none.
void* KOVAllocOrThrow(size_t size);
// Hands a block back to the broker's Free; accepts none.
void KOVFree(void* block) noexcept;

// The empty base of the component's client classes: its objects come from
// the broker's memory.
class CKOVClientBase {
public:
    static void* operator new(size_t size) { return KOVAllocOrThrow(size); }
    static void* operator new[](size_t size) { return KOVAllocOrThrow(size); }
    static void* operator new(size_t, void* place) noexcept { return place; }
    static void operator delete(void* block) noexcept { KOVFree(block); }
    static void operator delete[](void* block) noexcept { KOVFree(block); }
    static void operator delete(void*, void*) noexcept {}
};

// A client class with a deleting destructor.
class CKOVVirtualClientBase : public CKOVClientBase {
public:
    CKOVVirtualClientBase() = default;
    CKOVVirtualClientBase(const CKOVVirtualClientBase&) = default;
    CKOVVirtualClientBase& operator=(const CKOVVirtualClientBase&) = default;
    virtual ~CKOVVirtualClientBase();
};

// Base of the per-signature cache entries.
class CKOVClientBasePMT : public CKOVClientBase {};

// A standard allocator over the broker's memory.
template <typename T>
struct KOVAllocator {
    using value_type = T;
    KOVAllocator() noexcept = default;
    template <typename U>
    KOVAllocator(const KOVAllocator<U>&) noexcept {}
    // T is a pointer where a container holds pointers; its size is then
    // the pointer's, which is what each element takes.
    T* allocate(size_t n) {
        if (n > SIZE_MAX / sizeof(T)) RaiseOutOfMemory();  // NOLINT(bugprone-sizeof-expression)
        return static_cast<T*>(
            KOVAllocOrThrow(n * sizeof(T)));  // NOLINT(bugprone-sizeof-expression)
    }
    void deallocate(T* p, size_t) noexcept { KOVFree(p); }
    template <typename U>
    bool operator==(const KOVAllocator<U>&) const noexcept {
        return true;
    }
    template <typename U>
    bool operator!=(const KOVAllocator<U>&) const noexcept {
        return false;
    }
};

}  // namespace KOV_T_NMT

#endif
