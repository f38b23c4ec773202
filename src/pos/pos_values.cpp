#include "pos/pos_values.h"

#include "pos/pos_tables.h"

using namespace KOV_T_NMT;

namespace {
enum { kNew = 0, kIs = 1, kGet = 2 };
enum { kGetTypeName = 2, kGetBinData = 3, kGetSize = 4 };
}  // namespace

CPOSNumber::CPOSNumber(const CPOSObject& source, bool lenient) : CPOSObject(source) {
    Downcast(POSProc<POSNumberIsPOSNumberProc>(POSNumberTable(), kIs), lenient,
             "downcast from CPOSObject to CPOSNumber failed");
}
CPOSNumber::CPOSNumber(KOVContainer value) : CPOSNumber(CPOSObject(value), false) {}
CPOSNumber CPOSNumber::New(double value) {
    return CPOSNumber(POSProc<POSNumberNewPOSNumberProc>(POSNumberTable(), kNew)(value));
}
double CPOSNumber::Get() const {
    RequireValue();
    return POSProc<POSNumberGetProc>(POSNumberTable(), kGet)(value_);
}

CPOSString::CPOSString(const CPOSObject& source, bool lenient) : CPOSObject(source) {
    Downcast(POSProc<POSStringIsPOSStringProc>(POSStringTable(), kIs), lenient,
             "downcast from CPOSObject to CPOSString failed");
}
CPOSString::CPOSString(KOVContainer value) : CPOSString(CPOSObject(value), false) {}
CPOSString CPOSString::New(const char* text) {
    return CPOSString(POSProc<POSStringNewPOSStringProc>(POSStringTable(), kNew)(text));
}
const char* CPOSString::Get() const {
    RequireValue();
    return POSProc<POSStringGetProc>(POSStringTable(), kGet)(value_);
}

CPOSUnicodeString::CPOSUnicodeString(const CPOSObject& source, bool lenient) : CPOSObject(source) {
    Downcast(POSProc<POSUnicodeStringIsPOSUnicodeStringProc>(POSUnicodeStringTable(), kIs), lenient,
             "downcast from CPOSObject to CPOSUnicodeString failed");
}
CPOSUnicodeString::CPOSUnicodeString(KOVContainer value)
    : CPOSUnicodeString(CPOSObject(value), false) {}
CPOSUnicodeString CPOSUnicodeString::New(const void* bytes) {
    return CPOSUnicodeString(
        POSProc<POSUnicodeStringNewPOSUnicodeStringProc>(POSUnicodeStringTable(), kNew)(bytes));
}
const uint16_t* CPOSUnicodeString::Get() const {
    RequireValue();
    return POSProc<POSUnicodeStringGetProc>(POSUnicodeStringTable(), kGet)(value_);
}

CPOSBinData::CPOSBinData(const CPOSObject& source, bool lenient) : CPOSObject(source) {
    Downcast(POSProc<POSBinDataIsPOSBinDataProc>(POSBinDataTable(), kIs), lenient,
             "downcast from CPOSObject to CPOSBinData failed");
}
CPOSBinData::CPOSBinData(KOVContainer value) : CPOSBinData(CPOSObject(value), false) {}
CPOSBinData CPOSBinData::New(const char* typeName, const void* bytes, uint32_t size) {
    return CPOSBinData(
        POSProc<POSBinDataNewPOSBinDataProc>(POSBinDataTable(), kNew)(typeName, bytes, size));
}
const char* CPOSBinData::GetTypeName() const {
    RequireValue();
    return POSProc<POSBinDataGetTypeNameProc>(POSBinDataTable(), kGetTypeName)(value_);
}
const uint8_t* CPOSBinData::GetBinData() const {
    RequireValue();
    return POSProc<POSBinDataGetBinDataProc>(POSBinDataTable(), kGetBinData)(value_);
}
uint32_t CPOSBinData::GetSize() const {
    RequireValue();
    return POSProc<POSBinDataGetSizeProc>(POSBinDataTable(), kGetSize)(value_);
}
