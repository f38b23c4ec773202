// Host arrays.
//
//   CPOSArray a = CPOSArray::New();
//   a.Append(CPOSNumber::New(1));          // the array takes its own reference
//   for (uint32_t i = 0; i < a.Count(); ++i) use(a.GetAt(i));
//
// GetAt outside the array raises "CPOSArray::GetAt subscript failed".
#ifndef PDFSETTINGS_POS_POS_ARRAY_H
#define PDFSETTINGS_POS_POS_ARRAY_H

#include <cstdint>

#include "pos/pos_object.h"

class CPOSArray : public CPOSObject {
public:
    CPOSArray() noexcept = default;
    // Downcast: strict raises "downcast from CPOSObject to CPOSArray failed".
    CPOSArray(const CPOSObject& source, bool lenient);
    explicit CPOSArray(KOVContainer value);
    static CPOSArray New();

    uint32_t Count() const;
    CPOSObject GetAt(uint32_t index) const;
    void Append(const CPOSObject& value);
    void Remove(uint32_t index);
};

#endif
