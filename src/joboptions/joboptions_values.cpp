#include "joboptions/joboptions_values.h"

#include <cstring>
#include <utility>

#include "frame/kov_exceptions.h"
#include "frame/lazy_terminate.h"
#include "pos/pos_object.h"
#include "pos/pos_tables.h"

namespace PDFSettingsImpl {
namespace {

using namespace KOV_T_NMT;

// Slots of the object model's tables, in the order the tables are bound.
enum { kNew = 0, kNumberGet = 2, kStringGet = 2 };
enum { kBinTypeName = 2, kBinBytes = 3, kBinSize = 4 };
enum { kArrayGetAt = 2, kArrayCount = 3, kArrayAppend = 5 };
enum { kDictGet = 2, kDictPut = 4 };
enum { kIteratorBegin = 1, kIteratorNext = 2, kIteratorIsDone = 3, kIteratorCurKey = 4 };
// The value methods of the per-signature cache: Clone, IsEqual, GetType.
enum { kGetType = 2 };

template <typename T>
T Bound(KOVProcTable& table, int32_t slot) {
    return POSProc<T>(table, slot);
}

uint64_t HashKey(const char* key, size_t length) {
    // Eight bytes at a time: keys are short, one multiplication per word
    // spreads them well enough for a table of a few dozen.
    uint64_t hash = 0xCBF29CE484222325ull ^ length;
    size_t at = 0;
    for (; at + 8 <= length; at += 8) {
        uint64_t word;
        std::memcpy(&word, key + at, 8);
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
        hash ^= hash >> 29;
    }
    uint64_t tail = 0;
    std::memcpy(&tail, key + at, length - at);
    hash = (hash ^ tail) * 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 32);
}

}  // namespace

ValueProcs::ValueProcs()
    : newNumber(Bound<POSNumberNewPOSNumberProc>(POSNumberTable(), kNew)),
      numberGet(Bound<POSNumberGetProc>(POSNumberTable(), kNumberGet)),
      newString(Bound<POSStringNewPOSStringProc>(POSStringTable(), kNew)),
      stringGet(Bound<POSStringGetProc>(POSStringTable(), kStringGet)),
      newBinData(Bound<POSBinDataNewPOSBinDataProc>(POSBinDataTable(), kNew)),
      binTypeName(Bound<POSBinDataGetTypeNameProc>(POSBinDataTable(), kBinTypeName)),
      binBytes(Bound<POSBinDataGetBinDataProc>(POSBinDataTable(), kBinBytes)),
      binSize(Bound<POSBinDataGetSizeProc>(POSBinDataTable(), kBinSize)),
      newArray(Bound<POSArrayNewPOSArrayProc>(POSArrayTable(), kNew)),
      arrayGetAt(Bound<POSArrayGetAtProc>(POSArrayTable(), kArrayGetAt)),
      arrayCount(Bound<POSArrayCountProc>(POSArrayTable(), kArrayCount)),
      arrayAppend(Bound<POSArrayAppendProc>(POSArrayTable(), kArrayAppend)),
      newDict(Bound<POSDictNewPOSDictProc>(POSDictTable(), kNew)),
      dictGet(Bound<POSDictGetProc>(POSDictTable(), kDictGet)),
      dictPut(Bound<POSDictPutProc>(POSDictTable(), kDictPut)),
      newIterator(Bound<POSDictIteratorNewPOSDictIteratorProc>(POSDictIteratorTable(), kNew)),
      iteratorBegin(Bound<POSDictIteratorBeginProc>(POSDictIteratorTable(), kIteratorBegin)),
      iteratorNext(Bound<POSDictIteratorNextProc>(POSDictIteratorTable(), kIteratorNext)),
      iteratorIsDone(Bound<POSDictIteratorIsDoneProc>(POSDictIteratorTable(), kIteratorIsDone)),
      iteratorCurKey(Bound<POSDictIteratorCurKeyProc>(POSDictIteratorTable(), kIteratorCurKey)) {}

POSType KindOf(KOVContainer value) {
    if (value == nullptr) return POS_TYPE_NONE;
    KOVProc* methods = GetVTab(POSObjectMethodCache(), value, &FetchPOSObjectMethods);
    if (methods == nullptr) RaiseInvalidContainer();
    return static_cast<POSType>(reinterpret_cast<POSObjectGetTypeProc>(methods[kGetType])(value));
}

HeldContainer::HeldContainer(KOVContainer made) : value_(made) {
    if (KOVContainerProcs::AddRef(made) == 0) RaiseInvalidContainer();
}

HeldContainer::~HeldContainer() {
    KOVContainerProcs::Release(value_);
}

HeldContainer::HeldContainer(HeldContainer&& other) noexcept
    : value_(std::exchange(other.value_, nullptr)) {}

KeyAtomSet::~KeyAtomSet() {
    Release();
}

void KeyAtomSet::Release() noexcept {
    for (const Entry& entry : entries_) KOVStringProcs::DeleteStringAtom(entry.atom);
    Forget();
}

void KeyAtomSet::Forget() noexcept {
    std::vector<Entry>().swap(entries_);
    std::vector<ByAddress>().swap(byAddress_);
    count_ = 0;
    addressCount_ = 0;
}

KOVStringAtom KeyAtomSet::Of(const char* key, size_t length) {
    return EntryOf(key, length).atom;
}

const KeyAtomSet::Entry* KeyAtomSet::Found(const char* key, size_t length, uint64_t hash) const {
    if (entries_.empty()) return nullptr;
    const size_t mask = entries_.size() - 1;
    for (size_t at = hash & mask; entries_[at].atom != nullptr; at = (at + 1) & mask) {
        const Entry& entry = entries_[at];
        if (entry.hash == hash && entry.length == length &&
            std::memcmp(entry.text, key, length) == 0)
            return &entry;
    }
    return nullptr;
}

KOVStringAtom KeyAtomSet::Find(const char* key, size_t length) const {
    const Entry* entry = Found(key, length, HashKey(key, length));
    return entry != nullptr ? entry->atom : nullptr;
}

const KeyAtomSet::Entry& KeyAtomSet::EntryOf(const char* key, size_t length) {
    const uint64_t hash = HashKey(key, length);
    if (const Entry* entry = Found(key, length, hash)) return *entry;
    // Room first, so that an atom once made always finds its entry.
    if ((count_ + 1) * 2 > entries_.size()) Grow();
    KOVStringAtom atom = KOVStringProcs::NewStringAtom(key);
    if (atom == nullptr) RaiseOutOfMemory();
    const char* text = KOVStringProcs::GetCString(atom);
    if (text == nullptr) {
        KOVStringProcs::DeleteStringAtom(atom);
        RaiseOutOfMemory();
    }
    const size_t mask = entries_.size() - 1;
    size_t at = hash & mask;
    while (entries_[at].atom != nullptr) at = (at + 1) & mask;
    entries_[at] = Entry{hash, atom, text, length};
    ++count_;
    return entries_[at];
}

namespace {

size_t AddressHome(const char* text, size_t mask) {
    const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(text));
    return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace

KOVStringAtom KeyAtomSet::FindText(const char* key) const {
    // The text at that address is the text of an atom this set holds, so it
    // is that atom's key whatever the host does with other texts.
    if (!byAddress_.empty()) {
        const size_t mask = byAddress_.size() - 1;
        for (size_t at = AddressHome(key, mask); byAddress_[at].text != nullptr;
             at = (at + 1) & mask) {
            if (byAddress_[at].text == key) return byAddress_[at].atom;
        }
    }
    return Find(key, std::strlen(key));
}

KOVStringAtom KeyAtomSet::OfText(const char* key) {
    if (!byAddress_.empty()) {
        const size_t mask = byAddress_.size() - 1;
        for (size_t at = AddressHome(key, mask); byAddress_[at].text != nullptr;
             at = (at + 1) & mask) {
            if (byAddress_[at].text == key) return byAddress_[at].atom;
        }
    }
    const Entry& entry = EntryOf(key, std::strlen(key));
    if (entry.text != key) return entry.atom;
    const Entry found = entry;
    if ((addressCount_ + 1) * 2 > byAddress_.size()) GrowByAddress();
    const size_t mask = byAddress_.size() - 1;
    size_t at = AddressHome(key, mask);
    while (byAddress_[at].text != nullptr) at = (at + 1) & mask;
    byAddress_[at] = ByAddress{key, found.atom};
    ++addressCount_;
    return found.atom;
}

void KeyAtomSet::GrowByAddress() {
    std::vector<ByAddress> old(byAddress_.empty() ? 64 : byAddress_.size() * 2);
    old.swap(byAddress_);
    const size_t mask = byAddress_.size() - 1;
    for (const ByAddress& entry : old) {
        if (entry.text == nullptr) continue;
        size_t at = AddressHome(entry.text, mask);
        while (byAddress_[at].text != nullptr) at = (at + 1) & mask;
        byAddress_[at] = entry;
    }
}

void KeyAtomSet::Grow() {
    std::vector<Entry> old(entries_.empty() ? 64 : entries_.size() * 2);
    old.swap(entries_);
    const size_t mask = entries_.size() - 1;
    for (const Entry& entry : old) {
        if (entry.atom == nullptr) continue;
        size_t at = entry.hash & mask;
        while (entries_[at].atom != nullptr) at = (at + 1) & mask;
        entries_[at] = entry;
    }
}

namespace {

// The lasting set, released at shut-down and forgotten at process detach.
// Its own destruction at process exit makes no host call either: the host
// may be gone by then.
struct LastingKeyAtoms : LazyTerminate {
    ~LastingKeyAtoms() override { atoms.Forget(); }
    void Terminate() override { atoms.Release(); }
    void Abandon() override { atoms.Forget(); }
    KeyAtomSet atoms;
};
LastingKeyAtoms gLasting;

}  // namespace

const KeyAtomSet& KeyAtoms::Lasting() {
    return gLasting.atoms;
}

KOVStringAtom KeyAtoms::Of(const char* key, size_t length) {
    KeyAtomSet& lasting = gLasting.atoms;
    if (lasting.Count() < kLastingKeys) return lasting.Of(key, length);
    if (KOVStringAtom kept = lasting.Find(key, length)) return kept;
    return beyond_.Of(key, length);
}

KOVStringAtom KeyAtoms::OfText(const char* key) {
    KeyAtomSet& lasting = gLasting.atoms;
    if (lasting.Count() < kLastingKeys) return lasting.OfText(key);
    if (KOVStringAtom kept = lasting.FindText(key)) return kept;
    return beyond_.OfText(key);
}

}  // namespace PDFSettingsImpl
