#include "pos/dict.h"

#include <algorithm>

namespace kovhost::pos {
namespace {

int64_t gSteps = 0;

}  // namespace

int64_t DictionarySteps() {
    return gSteps;
}

Dict::~Dict() {
    for (DictIterator* iterator : iterators_) iterator->dict_ = nullptr;
    for (Slot& slot : slots_) {
        if (slot.key == nullptr) continue;
        DropMember(slot.value);
        DeleteAtom(slot.key);
    }
}

size_t Dict::Home(KOVStringAtom key) const {
    // Atoms sit in 16-byte slots; the low bits carry nothing.
    const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) >> 4;
    return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (indexCapacity_ - 1);
}

size_t Dict::Find(KOVStringAtom key) const {
    if (index_ == nullptr) {
        for (size_t i = 0; i < slots_.size(); ++i) {
            ++gSteps;
            if (slots_[i].key == key) return i;
        }
        return slots_.size();
    }
    for (size_t at = Home(key);; at = (at + 1) & (indexCapacity_ - 1)) {
        ++gSteps;
        const uint32_t entry = index_[at];
        if (entry == 0) return slots_.size();
        if (slots_[entry - 1].key == key) return entry - 1;
    }
}

Value* Dict::Get(KOVStringAtom key) const {
    const size_t at = Find(key);
    return at < slots_.size() ? slots_[at].value : nullptr;
}

Value* Dict::Get(std::string_view key) const {
    // A text that no atom has is no key.
    KOVStringAtom atom = FindAtom(key);
    return atom != nullptr ? Get(atom) : nullptr;
}

void Dict::Put(KOVStringAtom key, Value* value) {
    Insert(key, value, /*keyTaken=*/false);
}

void Dict::PutTakingKey(KOVStringAtom key, Value* value) {
    Insert(key, value, /*keyTaken=*/true);
}

void Dict::Insert(KOVStringAtom key, Value* value, bool keyTaken) {
    const size_t found = Find(key);
    if (found < slots_.size()) {
        Slot& slot = slots_[found];
        // Taken before the old one goes, in case both are the same value.
        AdoptMember(value);
        DropMember(slot.value);
        slot.value = value;
        if (keyTaken) DeleteAtom(key);
        return;
    }
    // Room first, so that nothing below can throw half-way.
    if (slots_.size() == slots_.capacity()) {
        try {
            slots_.reserve(slots_.size() * 2 + 4);
        } catch (...) {
            if (keyTaken) DeleteAtom(key);
            throw;
        }
    }
    KOVStringAtom held = keyTaken ? key : AddRefAtom(key);
    const bool indexed = slots_.size() + 1 > kUnindexed;
    if (indexed && (slots_.size() + 1) * 2 > indexCapacity_) {
        slots_.push_back(Slot{held, value});
        try {
            Reindex();
        } catch (...) {
            DeleteAtom(slots_.back().key);
            slots_.pop_back();
            throw;
        }
    } else {
        slots_.push_back(Slot{held, value});
        if (index_ != nullptr) IndexInsert(slots_.size() - 1);
    }
    ++keyCount_;
    AdoptMember(value);
}

void Dict::Reserve(size_t entries) {
    if (entries <= slots_.capacity()) return;
    if (entries > kUnindexed && entries * 2 > indexCapacity_) {
        size_t capacity = 16;
        while (capacity < entries * 2) capacity *= 2;
        auto index = std::make_unique<uint32_t[]>(capacity);  // all 0
        slots_.reserve(entries);
        index_ = std::move(index);
        indexCapacity_ = capacity;
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].key != nullptr) IndexInsert(i);
        return;
    }
    slots_.reserve(entries);
}

void Dict::Remove(KOVStringAtom key) {
    const size_t found = Find(key);
    if (found >= slots_.size()) return;
    if (index_ != nullptr) IndexErase(found);
    Slot& slot = slots_[found];
    Value* value = slot.value;
    KOVStringAtom atom = slot.key;
    slot = Slot{nullptr, nullptr};
    --keyCount_;
    DropMember(value);
    DeleteAtom(atom);
    if (slots_.size() > 16 && keyCount_ < slots_.size() / 2) Compact();
}

void Dict::Remove(std::string_view key) {
    if (KOVStringAtom atom = FindAtom(key)) Remove(atom);
}

void Dict::Reindex() {
    size_t capacity = 16;
    while (capacity < slots_.size() * 2) capacity *= 2;
    auto index = std::make_unique<uint32_t[]>(capacity);  // all 0
    index_ = std::move(index);
    indexCapacity_ = capacity;
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].key != nullptr) IndexInsert(i);
}

void Dict::IndexInsert(size_t position) {
    size_t at = Home(slots_[position].key);
    for (++gSteps; index_[at] != 0; ++gSteps) at = (at + 1) & (indexCapacity_ - 1);
    index_[at] = static_cast<uint32_t>(position + 1);
}

void Dict::IndexErase(size_t position) {
    size_t at = Home(slots_[position].key);
    for (++gSteps; index_[at] != position + 1; ++gSteps) at = (at + 1) & (indexCapacity_ - 1);
    // Backward shift: later members of the probe run move into the gap when
    // their home allows it, so no tombstones pile up.
    size_t gap = at;
    for (size_t next = (gap + 1) & (indexCapacity_ - 1); index_[next] != 0;
         next = (next + 1) & (indexCapacity_ - 1)) {
        ++gSteps;
        const size_t home = Home(slots_[index_[next] - 1].key);
        if (((next - home) & (indexCapacity_ - 1)) >= ((next - gap) & (indexCapacity_ - 1))) {
            index_[gap] = index_[next];
            gap = next;
        }
    }
    index_[gap] = 0;
}

void Dict::Compact() {
    // An iterator standing on a hole moves to the hole's successor, where its
    // Next would have taken it; it must not step again.
    for (DictIterator* iterator : iterators_) {
        size_t at = std::min(iterator->position_, slots_.size());
        if (at < slots_.size() && slots_[at].key == nullptr) iterator->arrived_ = true;
        size_t before = 0;  // entries before it: its new position
        for (size_t i = 0; i < at; ++i) before += slots_[i].key != nullptr;
        gSteps += static_cast<int64_t>(at);
        iterator->position_ = before;
    }
    size_t kept = 0;
    gSteps += static_cast<int64_t>(slots_.size());
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].key != nullptr) slots_[kept++] = slots_[i];
    slots_.resize(kept);
    if (index_ != nullptr) {
        // Positions moved; the index is rebuilt over them in place.
        std::fill(index_.get(), index_.get() + indexCapacity_, 0u);
        for (size_t i = 0; i < slots_.size(); ++i) IndexInsert(i);
    }
}

size_t Dict::LiveFrom(size_t position) const {
    while (position < slots_.size() && slots_[position].key == nullptr) {
        ++gSteps;
        ++position;
    }
    return position;
}

namespace {

const Container::KindNames& IteratorNames() {
    static const Container::KindNames names =
        Container::PinnedNames(POS_DICT_ITERATOR_SIGNATURE, POS_DICT_ITERATOR_SIGNATURE);
    return names;
}

}  // namespace

DictIterator::DictIterator(Dict& dict)
    : Container(Kind::Iterator, IteratorNames(), this), dict_(&dict) {
    dict.iterators_.push_back(this);
    dict.AddRef();
    position_ = dict.LiveFrom(0);
}

DictIterator::~DictIterator() {
    if (dict_ == nullptr) return;
    auto& list = dict_->iterators_;
    list.erase(std::find(list.begin(), list.end(), this));
    ReleaseMember(dict_);
}

void DictIterator::Begin() {
    arrived_ = false;
    position_ = dict_ != nullptr ? dict_->LiveFrom(0) : 0;
}

void DictIterator::Next() {
    if (dict_ == nullptr) return;
    // The iterator stands on an entry, or on the hole its entry left when it
    // was removed; either way the next entry is the first one after it,
    // unless squeezing the holes out has already moved it there.
    if (arrived_)
        arrived_ = false;
    else if (position_ < dict_->slots_.size())
        ++position_;
    position_ = dict_->LiveFrom(position_);
}

bool DictIterator::IsDone() const {
    return dict_ == nullptr || dict_->LiveFrom(position_) >= dict_->slots_.size();
}

const char* DictIterator::CurKey() const {
    if (dict_ == nullptr) return nullptr;
    size_t at = dict_->LiveFrom(position_);
    return at < dict_->slots_.size() ? HeldAtomView(dict_->slots_[at].key).data() : nullptr;
}

}  // namespace kovhost::pos
