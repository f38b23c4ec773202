#include "pos/pos_dict.h"

#include <utility>

#include "pos/pos_tables.h"

using namespace KOV_T_NMT;

namespace {
enum { kNew = 0, kIs = 1, kGet = 2, kPut = 4, kRemove = 5 };
enum { kIterNew = 0, kBegin = 1, kNext = 2, kIsDone = 3, kCurKey = 4 };
}  // namespace

CPOSDict::CPOSDict(const CPOSObject& source, bool lenient) : CPOSObject(source) {
    Downcast(POSProc<POSDictIsPOSDictProc>(POSDictTable(), kIs), lenient,
             "downcast from CPOSObject to CPOSDict failed");
}

CPOSDict::CPOSDict(KOVContainer value) : CPOSDict(CPOSObject(value), false) {}

CPOSDict CPOSDict::New() {
    return CPOSDict(POSProc<POSDictNewPOSDictProc>(POSDictTable(), kNew)());
}

CPOSObject CPOSDict::Get(const char* name, bool lenient) const {
    RequireValue();
    POSDictGetProc get = POSProc<POSDictGetProc>(POSDictTable(), kGet);
    CKOVStringAtom key(name);
    KOVContainer found = get(value_, key.Get());
    if (found == nullptr) {
        if (lenient) return CPOSObject();
        RaisePOSError("CPOSDict::Get failed");
    }
    return CPOSObject(found);
}

CPOSArray CPOSDict::GetArray(const char* name, bool lenient) const {
    return CPOSArray(Get(name, lenient), lenient);
}

CPOSDict CPOSDict::GetDict(const char* name, bool lenient) const {
    return CPOSDict(Get(name, lenient), lenient);
}

bool CPOSDict::Known(const char* name) const {
    RequireValue();
    POSDictGetProc get = POSProc<POSDictGetProc>(POSDictTable(), kGet);
    CKOVStringAtom key(name);
    return get(value_, key.Get()) != nullptr;
}

bool CPOSDict::Known(const CKOVStringAtom& key) const {
    RequireValue();
    return POSProc<POSDictGetProc>(POSDictTable(), kGet)(value_, key.Get()) != nullptr;
}

void CPOSDict::Put(const char* name, const CPOSObject& value) {
    RequireValue();
    if (value.IsEmpty()) RaiseInvalidContainer();
    POSDictPutProc put = POSProc<POSDictPutProc>(POSDictTable(), kPut);
    CKOVStringAtom key(name);
    put(value_, key.Get(), value.Handle());
}

void CPOSDict::Put(const CKOVStringAtom& key, const CPOSObject& value) {
    RequireValue();
    if (value.IsEmpty()) RaiseInvalidContainer();
    POSProc<POSDictPutProc>(POSDictTable(), kPut)(value_, key.Get(), value.Handle());
}

void CPOSDict::Remove(const char* name) {
    RequireValue();
    POSDictRemoveProc remove = POSProc<POSDictRemoveProc>(POSDictTable(), kRemove);
    CKOVStringAtom key(name);
    remove(value_, key.Get());
}

void CPOSDict::Remove(const CKOVStringAtom& key) {
    RequireValue();
    POSProc<POSDictRemoveProc>(POSDictTable(), kRemove)(value_, key.Get());
}

uint32_t CPOSDict::KeyCount() const {
    CPOSDictIterator iterator(*this);
    uint32_t count = 0;
    iterator.Begin();
    while (!iterator.IsDone()) {
        iterator.Next();
        ++count;
    }
    return count;
}

CPOSDictIterator::CPOSDictIterator(const CPOSDict& dict) {
    if (dict.IsEmpty()) RaiseInvalidContainer();
    KOVContainer iterator = POSProc<POSDictIteratorNewPOSDictIteratorProc>(POSDictIteratorTable(),
                                                                           kIterNew)(dict.Handle());
    if (KOVContainerProcs::AddRef(iterator) == 0) RaiseInvalidContainer();
    iterator_ = iterator;
}

CPOSDictIterator::CPOSDictIterator(CPOSDictIterator&& other) noexcept
    : iterator_(std::exchange(other.iterator_, nullptr)) {}

CPOSDictIterator& CPOSDictIterator::operator=(CPOSDictIterator&& other) noexcept {
    if (this != &other) {
        KOVContainerProcs::Release(iterator_);
        iterator_ = std::exchange(other.iterator_, nullptr);
    }
    return *this;
}

CPOSDictIterator::~CPOSDictIterator() {
    KOVContainerProcs::Release(iterator_);
}

void CPOSDictIterator::Begin() {
    if (iterator_ == nullptr) RaiseInvalidContainer();
    POSProc<POSDictIteratorBeginProc>(POSDictIteratorTable(), kBegin)(iterator_);
}

bool CPOSDictIterator::IsDone() const {
    if (iterator_ == nullptr) return true;
    return POSProc<POSDictIteratorIsDoneProc>(POSDictIteratorTable(), kIsDone)(iterator_) != 0;
}

const char* CPOSDictIterator::CurKey() const {
    if (iterator_ == nullptr) RaiseInvalidContainer();
    return POSProc<POSDictIteratorCurKeyProc>(POSDictIteratorTable(), kCurKey)(iterator_);
}

void CPOSDictIterator::Next() {
    if (iterator_ == nullptr) RaiseInvalidContainer();
    POSProc<POSDictIteratorNextProc>(POSDictIteratorTable(), kNext)(iterator_);
}
