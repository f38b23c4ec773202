#include "atoms.h"

#include <cstring>
#include <memory>
#include <new>

#include "books.h"
#include "slab_pool.h"

namespace kovhost {
namespace {

using detail::Atom;

Atom* AtomOfText(const char* text) {
    return reinterpret_cast<Atom*>(const_cast<char*>(text)) - 1;
}

uint64_t HashText(const char* text, size_t length) {
    // FNV-1a over eight bytes at a time, then a final mix: keys are short,
    // and one multiplication per word is enough to spread them.
    uint64_t hash = 0xCBF29CE484222325ull ^ length;
    size_t at = 0;
    for (; at + 8 <= length; at += 8) {
        uint64_t word;
        std::memcpy(&word, text + at, 8);
        hash = (hash ^ word) * 0x100000001B3ull;
        hash ^= hash >> 29;
    }
    uint64_t tail = 0;
    std::memcpy(&tail, text + at, length - at);
    hash = (hash ^ tail) * 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 32);
}

// Interned atoms by text: open addressing over the atoms' stored hashes,
// with backward-shift deletion so that no tombstones pile up.
class AtomIndex {
public:
    Atom* Find(const char* text, size_t length, uint64_t hash) const {
        if (capacity_ == 0) return nullptr;
        for (size_t at = hash & (capacity_ - 1);; at = (at + 1) & (capacity_ - 1)) {
            Atom* atom = slots_[at];
            if (atom == nullptr) return nullptr;
            if (atom->hash == hash && atom->length == length &&
                std::memcmp(atom->Text(), text, length) == 0)
                return atom;
        }
    }

    // Room for one more first, so that an insertion cannot fail half-way.
    void Reserve() {
        if ((count_ + 1) * 4 > capacity_ * 3) Grow();
    }

    void Insert(Atom* atom) {
        size_t at = atom->hash & (capacity_ - 1);
        while (slots_[at] != nullptr) at = (at + 1) & (capacity_ - 1);
        slots_[at] = atom;
        ++count_;
    }

    void Erase(Atom* atom) {
        size_t at = atom->hash & (capacity_ - 1);
        while (slots_[at] != atom) at = (at + 1) & (capacity_ - 1);
        size_t gap = at;
        for (size_t next = (gap + 1) & (capacity_ - 1); slots_[next] != nullptr;
             next = (next + 1) & (capacity_ - 1)) {
            const size_t home = slots_[next]->hash & (capacity_ - 1);
            if (((next - home) & (capacity_ - 1)) >= ((next - gap) & (capacity_ - 1))) {
                slots_[gap] = slots_[next];
                gap = next;
            }
        }
        slots_[gap] = nullptr;
        --count_;
    }

private:
    void Grow() {
        const size_t oldCapacity = capacity_;
        std::unique_ptr<Atom*[]> old = std::move(slots_);
        const size_t capacity = oldCapacity == 0 ? 256 : oldCapacity * 2;
        slots_ = std::make_unique<Atom*[]>(capacity);  // all nullptr
        capacity_ = capacity;
        count_ = 0;
        for (size_t i = 0; i < oldCapacity; ++i)
            if (old[i] != nullptr) Insert(old[i]);
    }

    std::unique_ptr<Atom*[]> slots_;
    size_t capacity_ = 0;
    size_t count_ = 0;
};

// Never destroyed: components may drop atoms while the process exits.
struct AtomTable {
    SlabPool pool;
    AtomIndex index;
};

AtomTable& Table() {
    static auto* table = new AtomTable;
    return *table;
}

Atom* Live(KOVStringAtom handle) {
    auto* atom = reinterpret_cast<Atom*>(handle);
    return Table().pool.IsLive(atom) ? atom : nullptr;
}

Atom* FindInterned(std::string_view text, uint64_t hash) {
    return Table().index.Find(text.data(), text.size(), hash);
}

KOVStringAtom Intern(std::string_view view, uint64_t hash) {
    const char* text = view.data();
    const size_t length = view.size();
    AtomTable& table = Table();
    if (Atom* found = table.index.Find(text, length, hash)) {
        ++found->refs;
        CountLive(&Books::atoms, 1);
        return reinterpret_cast<KOVStringAtom>(found);
    }
    if (length > SlabPool::kMaxObjectSize - sizeof(Atom) - 1) throw std::bad_alloc();
    table.index.Reserve();
    auto* atom = static_cast<Atom*>(table.pool.Allocate(sizeof(Atom) + length + 1));
    atom->refs = 1;
    atom->length = static_cast<uint32_t>(length);
    atom->hash = hash;
    std::memcpy(atom->Text(), text, length);
    atom->Text()[length] = '\0';
    table.index.Insert(atom);
    CountLive(&Books::atoms, 1);
    return reinterpret_cast<KOVStringAtom>(atom);
}

KOVStringAtom Intern(std::string_view view) {
    return Intern(view, HashText(view.data(), view.size()));
}

}  // namespace

namespace {

// Interning as a host call: injected faults first, none when memory runs out.
KOVStringAtom InternUnlessFailing(const char* text, size_t length, const uint64_t* hash) {
    if (ShouldFail(Fault::NewStringAtom)) return nullptr;
    if (text == nullptr) return nullptr;
    try {
        const std::string_view view(text, length);
        return hash != nullptr ? Intern(view, *hash) : Intern(view);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

KOVStringAtom NewAtom(const char* text) {
    return InternUnlessFailing(text, text != nullptr ? std::strlen(text) : 0, nullptr);
}

KOVStringAtom NewAtomOfView(std::string_view text) {
    return InternUnlessFailing(text.data() != nullptr ? text.data() : "", text.size(), nullptr);
}

uint64_t AtomHash(std::string_view text) {
    return HashText(text.data() != nullptr ? text.data() : "", text.size());
}

KOVStringAtom NewAtomOfHashedView(std::string_view text, uint64_t hash) {
    return InternUnlessFailing(text.data() != nullptr ? text.data() : "", text.size(), &hash);
}

KOVStringAtom InternAtom(const char* text) {
    return text != nullptr ? Intern(text) : nullptr;
}

KOVStringAtom AddRefAtom(KOVStringAtom handle) {
    Atom* atom = Live(handle);
    if (atom == nullptr) return nullptr;
    ++atom->refs;
    CountLive(&Books::atoms, 1);
    return handle;
}

void DeleteAtom(KOVStringAtom handle) {
    Atom* atom = Live(handle);
    if (atom == nullptr) return;
    CountLive(&Books::atoms, -1);
    if (--atom->refs > 0) return;
    AtomTable& table = Table();
    table.index.Erase(atom);
    table.pool.Free(atom);
}

const char* AtomText(KOVStringAtom handle) {
    Atom* atom = Live(handle);
    return atom != nullptr ? atom->Text() : nullptr;
}

std::string_view AtomView(KOVStringAtom handle) {
    Atom* atom = Live(handle);
    return atom != nullptr ? std::string_view(atom->Text(), atom->length) : std::string_view();
}

KOVStringAtom AtomOfInternedText(const char* text) {
    return text != nullptr ? reinterpret_cast<KOVStringAtom>(AtomOfText(text)) : nullptr;
}

KOVStringAtom FindAtom(std::string_view text) {
    return reinterpret_cast<KOVStringAtom>(FindInterned(text, HashText(text.data(), text.size())));
}

bool IsLiveAtom(KOVStringAtom handle) {
    return Live(handle) != nullptr;
}

KOVStringAtom PinnedAtom(const char* text) {
    // The reference answered is the host's own for the rest of the process
    // and is never dropped, so it stays out of the books.
    KOVStringAtom handle = InternAtom(text);
    if (handle != nullptr) CountLive(&Books::atoms, -1);
    return handle;
}

}  // namespace kovhost
