// Dictionaries keyed by string atoms, in the order keys were first put, with
// constant-time Get, Put and Remove, and the iterators that walk them.
#ifndef KOVHOST_POS_DICT_H
#define KOVHOST_POS_DICT_H

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pos/value.h"

namespace kovhost::pos {

class DictIterator;

class Dict final : public Value {
public:
    static constexpr POSType kType = POS_TYPE_DICT;
    Dict() : Value(kType, POS_DICT_SIGNATURE) {}
    ~Dict() override;

    Value* Get(std::string_view key) const;
    // A new key goes last; an existing key keeps its place and gets the new value.
    void Put(KOVStringAtom key, Value* value);
    void Remove(std::string_view key);
    size_t KeyCount() const { return index_.size(); }

    // The live entries in order, for walking without an iterator container.
    template <typename F>
    void ForEach(F&& visit) const {
        for (const Slot& slot : slots_)
            if (slot.key != nullptr) visit(slot.text, *slot.value);
    }
    template <typename F>
    void ForEachEntry(F&& visit) const {
        for (const Slot& slot : slots_)
            if (slot.key != nullptr) visit(slot.key, *slot.value);
    }

private:
    friend class DictIterator;
    // Removing leaves a hole (key none) so that positions stay put; holes are
    // squeezed out once they outnumber the entries, and iterators are moved
    // along with them.
    struct Slot {
        KOVStringAtom key;  // one reference; none for a hole
        std::string_view text;
        Value* value;  // one reference
    };
    void Compact();
    // The first entry at or after position, or slots_.size().
    size_t LiveFrom(size_t position) const;

    std::vector<Slot> slots_;
    std::unordered_map<std::string_view, size_t> index_;  // texts of the held atoms
    std::vector<DictIterator*> iterators_;
};

// Walks a dictionary's keys in order. It holds a reference to the dictionary
// and stays safe while the dictionary changes: keys put during the walk are
// reached, removed keys are not, and when the key under the iterator is
// removed, CurKey answers the key that followed it and Next moves onto that
// key (so "CurKey, Remove it, Next" visits every key once).
class DictIterator final : public Container {
public:
    explicit DictIterator(Dict& dict);
    ~DictIterator() override;

    void Begin();
    void Next();
    bool IsDone() const;
    // The current key's text (or, when it was removed, the next one's);
    // nullptr at the end.
    const char* CurKey() const;

private:
    friend class Dict;
    Dict* dict_;  // one reference; nullptr once the dictionary is gone
    size_t position_ = 0;
    bool arrived_ = false;  // moved onto the successor of a removed key already
};

}  // namespace kovhost::pos

#endif
