#include "pos/dict.h"

#include <algorithm>

#include "atoms.h"

namespace kovhost::pos {

Dict::~Dict() {
    for (DictIterator* iterator : iterators_) iterator->dict_ = nullptr;
    for (Slot& slot : slots_) {
        if (slot.key == nullptr) continue;
        DropMember(slot.value);
        DeleteAtom(slot.key);
    }
}

Value* Dict::Get(std::string_view key) const {
    auto found = index_.find(key);
    return found != index_.end() ? slots_[found->second].value : nullptr;
}

void Dict::Put(KOVStringAtom key, Value* value) {
    const char* text = AtomText(key);
    auto found = index_.find(std::string_view(text));
    if (found != index_.end()) {
        Slot& slot = slots_[found->second];
        // Taken before the old one goes, in case both are the same value.
        AdoptMember(value);
        DropMember(slot.value);
        slot.value = value;
        return;
    }
    // Room first, so that nothing below can throw half-way.
    if (slots_.size() == slots_.capacity()) slots_.reserve(slots_.size() * 2 + 8);
    index_.emplace(std::string_view(text), slots_.size());
    slots_.push_back(Slot{AddRefAtom(key), std::string_view(text), value});
    AdoptMember(value);
}

void Dict::Remove(std::string_view key) {
    auto found = index_.find(key);
    if (found == index_.end()) return;
    Slot& slot = slots_[found->second];
    index_.erase(found);
    Value* value = slot.value;
    KOVStringAtom atom = slot.key;
    slot = Slot{nullptr, {}, nullptr};
    DropMember(value);
    DeleteAtom(atom);
    if (slots_.size() > 16 && index_.size() < slots_.size() / 2) Compact();
}

void Dict::Compact() {
    // An iterator standing on a hole moves to the hole's successor, where its
    // Next would have taken it; it must not step again.
    for (DictIterator* iterator : iterators_) {
        size_t at = std::min(iterator->position_, slots_.size());
        if (at < slots_.size() && slots_[at].key == nullptr) iterator->arrived_ = true;
        size_t before = 0;  // entries before it: its new position
        for (size_t i = 0; i < at; ++i) before += slots_[i].key != nullptr;
        iterator->position_ = before;
    }
    size_t kept = 0;
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].key != nullptr) slots_[kept++] = slots_[i];
    slots_.resize(kept);
    for (size_t i = 0; i < slots_.size(); ++i) index_[slots_[i].text] = i;
}

size_t Dict::LiveFrom(size_t position) const {
    while (position < slots_.size() && slots_[position].key == nullptr) ++position;
    return position;
}

DictIterator::DictIterator(Dict& dict)
    : Container(POS_DICT_ITERATOR_SIGNATURE, POS_DICT_ITERATOR_SIGNATURE, this), dict_(&dict) {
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
    return at < dict_->slots_.size() ? dict_->slots_[at].text.data() : nullptr;
}

}  // namespace kovhost::pos
