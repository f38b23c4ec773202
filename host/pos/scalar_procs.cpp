// Numbers, strings, Unicode strings and binary data as the broker hands them
// out. Every procedure answers none, 0 or nothing for a handle of the wrong
// kind, and none when the host is out of memory.
#include <new>

#include "pos/procs.h"
#include "pos/value.h"
#include "registry.h"

namespace kovhost::pos {
namespace {

// A new value's handle, with no reference; none on failure.
template <typename T, typename... Args>
KOVContainer New(Args&&... args) {
    try {
        T* value = Make<T>(std::forward<Args>(args)...);
        return value != nullptr ? value->Handle() : nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

KOVContainer NewNumber(double value) {
    return New<Number>(value);
}
int32_t IsNumber(KOVContainer value) {
    return As<Number>(value) != nullptr;
}
double GetNumber(KOVContainer value) {
    const Number* number = As<Number>(value);
    return number != nullptr ? number->Get() : 0.0;
}

KOVContainer NewString(const char* text) {
    if (text == nullptr) return nullptr;
    try {
        String* value = String::Make(text);
        return value != nullptr ? value->Handle() : nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
int32_t IsString(KOVContainer value) {
    return As<String>(value) != nullptr;
}
const char* GetString(KOVContainer value) {
    const String* string = As<String>(value);
    return string != nullptr ? string->CText() : nullptr;
}

KOVContainer NewUnicodeString(const void* bytes) {
    if (bytes == nullptr) return nullptr;
    try {
        return New<UnicodeString>(
            UnicodeString::UnitsFromBytes(static_cast<const uint8_t*>(bytes)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
int32_t IsUnicodeString(KOVContainer value) {
    return As<UnicodeString>(value) != nullptr;
}
const uint16_t* GetUnicodeString(KOVContainer value) {
    const UnicodeString* string = As<UnicodeString>(value);
    return string != nullptr ? string->Units().data() : nullptr;
}

KOVContainer NewBinData(const char* typeName, const void* bytes, uint32_t size) {
    if (typeName == nullptr || (bytes == nullptr && size != 0)) return nullptr;
    try {
        BinData* value = BinData::Make(typeName, static_cast<const uint8_t*>(bytes), size);
        return value != nullptr ? value->Handle() : nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
int32_t IsBinData(KOVContainer value) {
    return As<BinData>(value) != nullptr;
}
const char* GetTypeName(KOVContainer value) {
    const BinData* data = As<BinData>(value);
    return data != nullptr ? data->CTypeName() : nullptr;
}
const uint8_t* GetBinData(KOVContainer value) {
    const BinData* data = As<BinData>(value);
    return data != nullptr ? data->Bytes() : nullptr;
}
uint32_t GetSize(KOVContainer value) {
    const BinData* data = As<BinData>(value);
    return data != nullptr ? data->Size() : 0;
}

}  // namespace

void RegisterScalarProcs() {
    const char* number = POS_NUMBER_INTERFACE;
    RegisterTyped(number, "NewPOSNumber", POS_NUMBER_NEW_PROC, &NewNumber);
    RegisterTyped(number, "IsPOSNumber", POS_NUMBER_IS_PROC, &IsNumber);
    RegisterTyped(number, "Get", POS_NUMBER_GET_PROC, &GetNumber);

    const char* string = POS_STRING_INTERFACE;
    RegisterTyped(string, "NewPOSString", POS_STRING_NEW_PROC, &NewString);
    RegisterTyped(string, "IsPOSString", POS_STRING_IS_PROC, &IsString);
    RegisterTyped(string, "Get", POS_STRING_GET_PROC, &GetString);

    const char* unicode = POS_UNICODE_STRING_INTERFACE;
    RegisterTyped(unicode, "NewPOSUnicodeString", POS_UNICODE_STRING_NEW_PROC, &NewUnicodeString);
    RegisterTyped(unicode, "IsPOSUnicodeString", POS_UNICODE_STRING_IS_PROC, &IsUnicodeString);
    RegisterTyped(unicode, "Get", POS_UNICODE_STRING_GET_PROC, &GetUnicodeString);

    const char* data = POS_BIN_DATA_INTERFACE;
    RegisterTyped(data, "NewPOSBinData", POS_BIN_DATA_NEW_PROC, &NewBinData);
    RegisterTyped(data, "IsPOSBinData", POS_BIN_DATA_IS_PROC, &IsBinData);
    RegisterTyped(data, "GetTypeName", POS_BIN_DATA_GET_TYPE_NAME_PROC, &GetTypeName);
    RegisterTyped(data, "GetBinData", POS_BIN_DATA_GET_BIN_DATA_PROC, &GetBinData);
    RegisterTyped(data, "GetSize", POS_BIN_DATA_GET_SIZE_PROC, &GetSize);
}

}  // namespace kovhost::pos
