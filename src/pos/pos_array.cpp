#include "pos/pos_array.h"

#include "pos/pos_tables.h"

using namespace KOV_T_NMT;

namespace {
enum { kNew = 0, kIs = 1, kGetAt = 2, kCount = 3, kAppend = 5, kRemove = 6 };
}  // namespace

CPOSArray::CPOSArray(const CPOSObject& source, bool lenient) : CPOSObject(source) {
    Downcast(POSProc<POSArrayIsPOSArrayProc>(POSArrayTable(), kIs), lenient,
             "downcast from CPOSObject to CPOSArray failed");
}

CPOSArray::CPOSArray(KOVContainer value) : CPOSArray(CPOSObject(value), false) {}

CPOSArray CPOSArray::New() {
    return CPOSArray(POSProc<POSArrayNewPOSArrayProc>(POSArrayTable(), kNew)());
}

uint32_t CPOSArray::Count() const {
    RequireValue();
    return POSProc<POSArrayCountProc>(POSArrayTable(), kCount)(value_);
}

CPOSObject CPOSArray::GetAt(uint32_t index) const {
    RequireValue();
    KOVContainer member = POSProc<POSArrayGetAtProc>(POSArrayTable(), kGetAt)(value_, index);
    if (member == nullptr) RaisePOSError("CPOSArray::GetAt subscript failed");
    return CPOSObject(member);
}

void CPOSArray::Append(const CPOSObject& value) {
    RequireValue();
    if (value.IsEmpty()) RaiseInvalidContainer();
    POSProc<POSArrayAppendProc>(POSArrayTable(), kAppend)(value_, value.Handle());
}

void CPOSArray::Remove(uint32_t index) {
    RequireValue();
    POSProc<POSArrayRemoveProc>(POSArrayTable(), kRemove)(value_, index);
}
