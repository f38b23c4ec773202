// An index of the names in a list, by position: open addressing over one
// flat array of (hash, position) slots, so that a lookup in a key of 200 000
// values reads one slot or a few and compares with the one name whose hash
// matches, and growing the index reads no name at all.
//
//   NameIndex index;
//   index.Insert(folded, values.size(), nameAt);     // the name is not there yet
//   size_t at = index.Find(folded, nameAt);          // NameIndex::kNone when absent
//
// nameAt(position) answers the folded name stored at that position of the
// list the index serves.
#ifndef PDFSETTINGS_PLATFORM_NAME_INDEX_POSIX_H
#define PDFSETTINGS_PLATFORM_NAME_INDEX_POSIX_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform_posix {

// Test hook: how many slots lookups read, and how many stored names they
// compared a name with, since the last reset.
uint64_t SlotsRead();
uint64_t NameComparisons();
void ResetNameComparisons();
void CountSlotRead();
void CountNameComparison();

class NameIndex {
public:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    template <typename NameAt>
    size_t Find(const std::u16string& folded, NameAt nameAt) const {
        const size_t slot = SlotOf(folded, nameAt);
        return slot == kNone ? kNone : slots_[slot].position - 1;
    }

    // The name must not be in the index.
    void Insert(const std::u16string& folded, size_t position) {
        if (position >= kRemoved - 1) throw std::length_error("too many registry names");
        if ((used_ + removed_ + 1) * 4 > slots_.size() * 3) Grow();
        const uint32_t hash = HashOf(folded);
        size_t slot = hash & (slots_.size() - 1);
        while (slots_[slot].position != kEmpty) slot = (slot + 1) & (slots_.size() - 1);
        slots_[slot] = Slot{hash, static_cast<uint32_t>(position + 1)};
        ++used_;
    }

    // A removed name leaves a marker that later lookups pass over.
    template <typename NameAt>
    void Erase(const std::u16string& folded, NameAt nameAt) {
        const size_t slot = SlotOf(folded, nameAt);
        if (slot == kNone) return;
        slots_[slot].position = kRemoved;
        --used_;
        ++removed_;
    }

    void Clear() {
        slots_.clear();
        used_ = 0;
        removed_ = 0;
    }

private:
    static constexpr uint32_t kEmpty = 0;
    static constexpr uint32_t kRemoved = UINT32_MAX;
    struct Slot {
        uint32_t hash;
        uint32_t position;  // the list position plus one; kEmpty or kRemoved
    };

    static uint32_t HashOf(const std::u16string& folded) {
        return static_cast<uint32_t>(std::hash<std::u16string>()(folded));
    }

    template <typename NameAt>
    size_t SlotOf(const std::u16string& folded, NameAt nameAt) const {
        if (slots_.empty()) return kNone;
        const uint32_t hash = HashOf(folded);
        for (size_t slot = hash & (slots_.size() - 1);; slot = (slot + 1) & (slots_.size() - 1)) {
            CountSlotRead();
            const Slot& at = slots_[slot];
            if (at.position == kEmpty) return kNone;
            if (at.position != kRemoved && at.hash == hash) {
                CountNameComparison();
                if (nameAt(size_t{at.position} - 1) == folded) return slot;
            }
        }
    }

    // Twice the live names, at least 16 slots, without the removal markers.
    void Grow() {
        size_t capacity = 16;
        while (capacity < (used_ + 1) * 2) capacity *= 2;
        std::vector<Slot> old(capacity, Slot{0, kEmpty});
        old.swap(slots_);
        for (const Slot& at : old) {
            if (at.position == kEmpty || at.position == kRemoved) continue;
            size_t slot = at.hash & (slots_.size() - 1);
            while (slots_[slot].position != kEmpty) slot = (slot + 1) & (slots_.size() - 1);
            slots_[slot] = at;
        }
        removed_ = 0;
    }

    std::vector<Slot> slots_;
    size_t used_ = 0;
    size_t removed_ = 0;
};

}  // namespace platform_posix

#endif
