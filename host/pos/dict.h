// Dictionaries keyed by string atoms, in the order keys were first put, with
// constant-time Get, Put and Remove, and the iterators that walk them.
//
// Atoms are interned, so a key is found by comparing atom handles, never
// texts. A dictionary of a few keys is searched straight through its
// entries; a larger one keeps an index of its entries by key.
#ifndef KOVHOST_POS_DICT_H
#define KOVHOST_POS_DICT_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "atoms.h"
#include "pos/value.h"

namespace kovhost::pos {

class DictIterator;

// Every entry, index place and hole that dictionaries have looked at or moved
// since the process started: the work behind their answers, which a test can
// compare across sizes where a time would depend on the machine.
int64_t DictionarySteps();

class Dict final : public Value {
public:
    static constexpr POSType kType = POS_TYPE_DICT;
    Dict() : Value(kType) {}
    ~Dict() override;

    // key must be a live atom.
    Value* Get(KOVStringAtom key) const;
    Value* Get(std::string_view key) const;
    // A new key goes last; an existing key keeps its place and gets the new
    // value. key must be a live atom.
    void Put(KOVStringAtom key, Value* value);
    // As Put, taking over the caller's reference to key, also when it throws.
    void PutTakingKey(KOVStringAtom key, Value* value);
    void Remove(KOVStringAtom key);
    void Remove(std::string_view key);
    size_t KeyCount() const { return keyCount_; }
    // Room for that many entries in all, so that putting them grows nothing.
    // May throw std::bad_alloc, changing nothing then.
    void Reserve(size_t entries);

    // The live entries in order, for walking without an iterator container.
    template <typename F>
    void ForEach(F&& visit) const {
        for (const Slot& slot : slots_)
            if (slot.key != nullptr) visit(HeldAtomView(slot.key), *slot.value);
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
        Value* value;       // one reference
    };
    // Up to this many entries the slots are searched without an index.
    static constexpr size_t kUnindexed = 8;

    void Insert(KOVStringAtom key, Value* value, bool keyTaken);
    // The slot holding key, or slots_.size().
    size_t Find(KOVStringAtom key) const;
    void Compact();
    // The index: open addressing over slot positions plus one (0: empty).
    void Reindex();
    void IndexInsert(size_t position);
    void IndexErase(size_t position);
    size_t Home(KOVStringAtom key) const;
    // The first entry at or after position, or slots_.size().
    size_t LiveFrom(size_t position) const;

    std::vector<Slot> slots_;
    size_t keyCount_ = 0;
    std::unique_ptr<uint32_t[]> index_;  // none while the slots are few
    size_t indexCapacity_ = 0;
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
    static DictIterator* FromHandle(KOVContainer handle) {
        Container* c = Container::FromHandle(handle);
        return c != nullptr && c->GetKind() == Kind::Iterator ? static_cast<DictIterator*>(c)
                                                              : nullptr;
    }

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
