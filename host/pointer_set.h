// A set of live object addresses, for telling a handle the host made from a
// stale or foreign one without dereferencing it.
//
// Every call into the host looks its handles up here, and a settings file
// read into host values keeps millions of them alive, so the set is a flat
// open-addressing table: one probe is usually one cache line, where a
// node-based set costs a pointer chase per lookup.
#ifndef KOVHOST_POINTER_SET_H
#define KOVHOST_POINTER_SET_H

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kovhost {

class PointerSet {
public:
    // false when the address is there already.
    bool Insert(const void* address) {
        if ((count_ + 1) * 4 > capacity_ * 3) Grow();
        size_t at = Home(address);
        while (slots_[at] != nullptr) {
            if (slots_[at] == address) return false;
            at = (at + 1) & (capacity_ - 1);
        }
        slots_[at] = address;
        ++count_;
        return true;
    }

    bool Contains(const void* address) const {
        if (address == nullptr || capacity_ == 0) return false;
        for (size_t at = Home(address);; at = (at + 1) & (capacity_ - 1)) {
            if (slots_[at] == address) return true;
            if (slots_[at] == nullptr) return false;
        }
    }

    // false when the address was not there.
    bool Erase(const void* address) {
        if (address == nullptr || capacity_ == 0) return false;
        size_t at = Home(address);
        while (slots_[at] != address) {
            if (slots_[at] == nullptr) return false;
            at = (at + 1) & (capacity_ - 1);
        }
        // Backward shift: later members of the probe run move into the gap
        // when their home allows it, so no tombstones pile up.
        size_t gap = at;
        for (size_t next = (gap + 1) & (capacity_ - 1); slots_[next] != nullptr;
             next = (next + 1) & (capacity_ - 1)) {
            const size_t home = Home(slots_[next]);
            const size_t fromHome = (next - home) & (capacity_ - 1);
            const size_t fromGap = (next - gap) & (capacity_ - 1);
            if (fromHome >= fromGap) {
                slots_[gap] = slots_[next];
                gap = next;
            }
        }
        slots_[gap] = nullptr;
        --count_;
        return true;
    }

    size_t Size() const { return count_; }

private:
    size_t Home(const void* address) const {
        // Objects are at least 16-byte aligned; the low bits carry nothing.
        const uint64_t bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(address)) >> 4;
        return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    void Grow() {
        const size_t oldCapacity = capacity_;
        std::unique_ptr<const void*[]> old = std::move(slots_);
        capacity_ = oldCapacity == 0 ? 64 : oldCapacity * 2;
        shift_ = 64;
        for (size_t c = capacity_; c > 1; c >>= 1) --shift_;
        slots_ = std::make_unique<const void*[]>(capacity_);  // all nullptr
        count_ = 0;
        for (size_t i = 0; i < oldCapacity; ++i) {
            if (old[i] != nullptr) Insert(old[i]);
        }
    }

    std::unique_ptr<const void*[]> slots_;
    size_t capacity_ = 0;
    size_t count_ = 0;
    int shift_ = 64;
};

}  // namespace kovhost

#endif
