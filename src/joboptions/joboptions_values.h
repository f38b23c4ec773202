// The object-model procedures that reading and writing call for every
// value, and the key atoms of one reading or writing.
//
// A settings text holds hundreds of thousands of values, so the reader and
// the writer call the host's procedures directly: the tables are bound once
// per reading or writing, a value the reader makes is held by one reference
// from its making until a dictionary or array has taken its own, and the
// values the writer looks at are the ones the dictionary lends. The wrappers
// of the object model do the same one call at a time, with a downcast and a
// method lookup on every copy.
#ifndef PDFSETTINGS_JOBOPTIONS_JOBOPTIONS_VALUES_H
#define PDFSETTINGS_JOBOPTIONS_JOBOPTIONS_VALUES_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "kov/pos.h"

namespace PDFSettingsImpl {

// The procedures, bound from the object model's tables; binding raises
// "Missing Interface" when a table cannot be bound.
struct ValueProcs {
    ValueProcs();

    POSNumberNewPOSNumberProc newNumber;
    POSNumberGetProc numberGet;
    POSStringNewPOSStringProc newString;
    POSStringGetProc stringGet;
    POSBinDataNewPOSBinDataProc newBinData;
    POSBinDataGetTypeNameProc binTypeName;
    POSBinDataGetBinDataProc binBytes;
    POSBinDataGetSizeProc binSize;
    POSArrayNewPOSArrayProc newArray;
    POSArrayGetAtProc arrayGetAt;
    POSArrayCountProc arrayCount;
    POSArrayAppendProc arrayAppend;
    POSDictNewPOSDictProc newDict;
    POSDictGetProc dictGet;
    POSDictPutProc dictPut;
    POSDictIteratorNewPOSDictIteratorProc newIterator;
    POSDictIteratorBeginProc iteratorBegin;
    POSDictIteratorNextProc iteratorNext;
    POSDictIteratorIsDoneProc iteratorIsDone;
    POSDictIteratorCurKeyProc iteratorCurKey;
};

// The kind of a value, by its GetType method: one host call, where trying
// one downcast after the other takes up to six. POS_TYPE_NONE for none.
POSType KindOf(KOVContainer value);

// One reference to a host value or iterator, from adopting one that a
// procedure made until the holder goes.
class HeldContainer {
public:
    // AddRef; a value that is none or refused raises "invalid container".
    explicit HeldContainer(KOVContainer made);
    ~HeldContainer();
    HeldContainer(HeldContainer&& other) noexcept;
    HeldContainer(const HeldContainer&) = delete;
    HeldContainer& operator=(const HeldContainer&) = delete;
    HeldContainer& operator=(HeldContainer&&) = delete;

    KOVContainer Get() const { return value_; }

private:
    KOVContainer value_;
};

// A set of key atoms, each made once and deleted with the set. Settings
// repeat the same few dozen keys in every namespace dictionary, and making
// an atom for each entry costs two host calls and a lookup in the host's
// table.
class KeyAtomSet {
public:
    KeyAtomSet() = default;
    ~KeyAtomSet();
    KeyAtomSet(const KeyAtomSet&) = delete;
    KeyAtomSet& operator=(const KeyAtomSet&) = delete;

    // The atom of the zero-terminated key of that length; one that cannot
    // be made raises the out-of-memory exception.
    KOVStringAtom Of(const char* key, size_t length);
    // The same for a key whose text may well be the very text of an atom
    // met before (a dictionary iterator's key): that is seen by its address,
    // without reading the text. Any other key is looked up as by Of.
    KOVStringAtom OfText(const char* key);
    // The atom the set holds for the key, or none; nothing is made.
    KOVStringAtom Find(const char* key, size_t length) const;
    KOVStringAtom FindText(const char* key) const;

    size_t Count() const { return count_; }
    // Deletes every atom and empties the set.
    void Release() noexcept;
    // Empties the set without a host call: the host that made the atoms is
    // gone.
    void Forget() noexcept;

private:
    struct Entry {
        uint64_t hash = 0;
        KOVStringAtom atom = nullptr;  // none: an empty entry
        const char* text = nullptr;    // the atom's text
        size_t length = 0;
    };
    const Entry* Found(const char* key, size_t length, uint64_t hash) const;
    const Entry& EntryOf(const char* key, size_t length);
    void Grow();
    void GrowByAddress();

    std::vector<Entry> entries_;
    size_t count_ = 0;
    // Atoms by the address of their text, for keys handed out again.
    struct ByAddress {
        const char* text = nullptr;  // none: an empty entry
        KOVStringAtom atom = nullptr;
    };
    std::vector<ByAddress> byAddress_;
    size_t addressCount_ = 0;
};

// The key atoms of one reading or writing. The atoms of the first few
// thousand distinct keys live until shut-down, shared by every reading and
// writing, so that settings read or written again make none; keys beyond
// those get atoms for this reading or writing alone, so that a text of
// endless distinct keys cannot make the lasting set grow without end.
class KeyAtoms {
public:
    KeyAtoms() = default;
    KeyAtoms(const KeyAtoms&) = delete;
    KeyAtoms& operator=(const KeyAtoms&) = delete;
    KeyAtoms(KeyAtoms&&) = delete;
    KeyAtoms& operator=(KeyAtoms&&) = delete;

    // As KeyAtomSet's.
    KOVStringAtom Of(const char* key, size_t length);
    KOVStringAtom OfText(const char* key);

    // The lasting set; for tests.
    static const KeyAtomSet& Lasting();
    // How many distinct keys the lasting set takes.
    static constexpr size_t kLastingKeys = 4096;

private:
    KeyAtomSet beyond_;
};

}  // namespace PDFSettingsImpl

#endif
