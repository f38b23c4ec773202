// Host dictionaries and their iterators.
//
//   CPOSDict d = CPOSDict::New();
//   d.Put("Key", CPOSString::New("Value"));       // the dictionary takes its own reference
//   CPOSObject v = d.Get("Key", /*lenient=*/false);   // missing: "CPOSDict::Get failed"
//   CPOSDict sub = d.GetDict("Sub", /*lenient=*/true); // empty when missing or no dictionary
//   if (d.Known("Key")) d.Remove("Key");
//
//   CPOSDictIterator it(d);
//   for (it.Begin(); !it.IsDone(); it.Next()) use(it.CurKey());
//
// Every key name becomes a broker atom for the length of one call; an atom
// that cannot be made raises "bad allocation".
#ifndef PDFSETTINGS_POS_POS_DICT_H
#define PDFSETTINGS_POS_POS_DICT_H

#include <cstdint>

#include "frame/kov_broker.h"
#include "pos/pos_array.h"
#include "pos/pos_object.h"

class CPOSDict : public CPOSObject {
public:
    CPOSDict() noexcept = default;
    // Downcast: strict raises "downcast from CPOSObject to CPOSDict failed".
    CPOSDict(const CPOSObject& source, bool lenient);
    explicit CPOSDict(KOVContainer value);
    static CPOSDict New();

    // Missing key: empty (lenient) or "CPOSDict::Get failed".
    CPOSObject Get(const char* name, bool lenient) const;
    // Get, then a downcast, both with the same flag.
    CPOSArray GetArray(const char* name, bool lenient) const;
    CPOSDict GetDict(const char* name, bool lenient) const;
    bool Known(const char* name) const;
    void Put(const char* name, const CPOSObject& value);
    void Remove(const char* name);
    // The same with an atom the caller holds: no atom is made, so putting an
    // entry back under a key kept from before cannot fail for want of one.
    void Put(const KOV_T_NMT::CKOVStringAtom& key, const CPOSObject& value);
    void Remove(const KOV_T_NMT::CKOVStringAtom& key);
    bool Known(const KOV_T_NMT::CKOVStringAtom& key) const;
    uint32_t KeyCount() const;
};

// An iterator over a dictionary's keys in the order they were first put.
class CPOSDictIterator {
public:
    explicit CPOSDictIterator(const CPOSDict& dict);
    CPOSDictIterator(CPOSDictIterator&& other) noexcept;
    CPOSDictIterator& operator=(CPOSDictIterator&& other) noexcept;
    CPOSDictIterator(const CPOSDictIterator&) = delete;
    CPOSDictIterator& operator=(const CPOSDictIterator&) = delete;
    ~CPOSDictIterator();

    void Begin();
    bool IsDone() const;
    // Valid while the key stays in the dictionary.
    const char* CurKey() const;
    void Next();

    KOVContainer Handle() const { return iterator_; }

private:
    KOVContainer iterator_ = nullptr;
};

#endif
