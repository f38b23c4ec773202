// Scalar host values: numbers, strings (names and booleans), Unicode strings
// and binary data.
//
//   CPOSNumber n = CPOSNumber::New(3.5);
//   CPOSNumber m(someObject, /*lenient=*/false);   // raises the downcast message when no number
//   CPOSString s(someObject, /*lenient=*/true);    // empty when no string
//   if (!s.IsEmpty() && std::strcmp(s.Get(), "true") == 0) ...
//   CPOSBinData b = CPOSBinData::New("JoboptionsString", bytes, size);
//
// A kind object either is empty or holds a value that passed its kind test.
#ifndef PDFSETTINGS_POS_POS_VALUES_H
#define PDFSETTINGS_POS_POS_VALUES_H

#include <cstdint>

#include "pos/pos_object.h"

class CPOSNumber : public CPOSObject {
public:
    CPOSNumber() noexcept = default;
    // Downcast: strict raises "downcast from CPOSObject to CPOSNumber failed".
    CPOSNumber(const CPOSObject& source, bool lenient);
    // Adopts a value a host procedure answered, downcast strictly.
    explicit CPOSNumber(KOVContainer value);
    static CPOSNumber New(double value);
    double Get() const;
};

class CPOSString : public CPOSObject {
public:
    CPOSString() noexcept = default;
    CPOSString(const CPOSObject& source, bool lenient);
    explicit CPOSString(KOVContainer value);
    static CPOSString New(const char* text);
    const char* Get() const;
};

class CPOSUnicodeString : public CPOSObject {
public:
    CPOSUnicodeString() noexcept = default;
    CPOSUnicodeString(const CPOSObject& source, bool lenient);
    explicit CPOSUnicodeString(KOVContainer value);
    // bytes: a byte-order mark, UTF-16 units in that order, a zero unit.
    static CPOSUnicodeString New(const void* bytes);
    // Units in the machine's order, starting with the mark 0xFEFF, ending with 0.
    const uint16_t* Get() const;
};

class CPOSBinData : public CPOSObject {
public:
    CPOSBinData() noexcept = default;
    CPOSBinData(const CPOSObject& source, bool lenient);
    explicit CPOSBinData(KOVContainer value);
    static CPOSBinData New(const char* typeName, const void* bytes, uint32_t size);
    const char* GetTypeName() const;
    const uint8_t* GetBinData() const;
    uint32_t GetSize() const;
};

#endif
