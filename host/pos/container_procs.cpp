// Arrays, dictionaries and their iterators as the broker hands them out.
// A value that would end up inside itself is refused: the cycle would never
// be freed, and Clone and IsEqual would not end.
#include <new>
#include <string>

#include "atoms.h"
#include "pos/dict.h"
#include "pos/procs.h"
#include "registry.h"

namespace kovhost::pos {
namespace {

template <typename T>
KOVContainer NewEmpty() {
    try {
        T* value = Make<T>();
        return value != nullptr ? value->Handle() : nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The member to take into container, or nullptr when it is no value or
// would close a cycle.
Value* Acceptable(const Value& container, KOVContainer member) {
    Value* value = Value::FromHandle(member);
    if (value == nullptr) return nullptr;
    try {
        if (value == &container) return nullptr;
        // A container that nothing holds is inside no other value.
        if (container.HolderCount() > 0 &&
            (value->Type() == POS_TYPE_ARRAY || value->Type() == POS_TYPE_DICT) &&
            Contains(*value, container))
            return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return value;
}

KOVContainer NewArray() {
    return NewEmpty<Array>();
}
int32_t IsArray(KOVContainer value) {
    return As<Array>(value) != nullptr;
}
KOVContainer GetAt(KOVContainer handle, uint32_t index) {
    const Array* array = As<Array>(handle);
    Value* member = array != nullptr ? array->At(index) : nullptr;
    return member != nullptr ? member->Handle() : nullptr;
}
uint32_t Count(KOVContainer handle) {
    const Array* array = As<Array>(handle);
    return array != nullptr ? array->Count() : 0;
}
int32_t SetAt(KOVContainer handle, uint32_t index, KOVContainer member) {
    Array* array = As<Array>(handle);
    if (array == nullptr) return 0;
    Value* value = Acceptable(*array, member);
    if (value == nullptr) return 0;
    try {
        return array->SetAt(index, value);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}
void Append(KOVContainer handle, KOVContainer member) {
    Array* array = As<Array>(handle);
    if (array == nullptr) return;
    if (Value* value = Acceptable(*array, member)) {
        try {
            array->Append(value);
        } catch (const std::bad_alloc&) {
        }
    }
}
void RemoveAt(KOVContainer handle, uint32_t index) {
    if (Array* array = As<Array>(handle)) array->Remove(index);
}

KOVContainer NewDict() {
    return NewEmpty<Dict>();
}
int32_t IsDict(KOVContainer value) {
    return As<Dict>(value) != nullptr;
}
KOVContainer DictGet(KOVContainer handle, KOVStringAtom key) {
    const Dict* dict = As<Dict>(handle);
    if (dict == nullptr || !IsLiveAtom(key)) return nullptr;
    Value* value = dict->Get(key);
    return value != nullptr ? value->Handle() : nullptr;
}
KOVContainer DeepGet(KOVContainer handle, const char* path) {
    const Value* at = As<Dict>(handle);
    if (path == nullptr) return nullptr;
    std::string_view rest(path);
    while (at != nullptr && at->Type() == POS_TYPE_DICT) {
        size_t dot = rest.find('.');
        at = static_cast<const Dict*>(at)->Get(rest.substr(0, dot));
        if (dot == std::string_view::npos)
            return at != nullptr ? const_cast<Value*>(at)->Handle() : nullptr;
        rest.remove_prefix(dot + 1);
    }
    return nullptr;
}
void Put(KOVContainer handle, KOVStringAtom key, KOVContainer member) {
    Dict* dict = As<Dict>(handle);
    if (dict == nullptr || !IsLiveAtom(key)) return;
    if (Value* value = Acceptable(*dict, member)) {
        try {
            dict->Put(key, value);
        } catch (const std::bad_alloc&) {
        }
    }
}
void DictRemove(KOVContainer handle, KOVStringAtom key) {
    Dict* dict = As<Dict>(handle);
    if (dict != nullptr && IsLiveAtom(key)) dict->Remove(key);
}

DictIterator* AsIterator(KOVContainer handle) {
    return DictIterator::FromHandle(handle);
}
KOVContainer NewIterator(KOVContainer handle) {
    Dict* dict = As<Dict>(handle);
    if (dict == nullptr) return nullptr;
    try {
        DictIterator* iterator = Make<DictIterator>(*dict);
        return iterator != nullptr ? iterator->Handle() : nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void Begin(KOVContainer handle) {
    if (DictIterator* iterator = AsIterator(handle)) iterator->Begin();
}
void Next(KOVContainer handle) {
    if (DictIterator* iterator = AsIterator(handle)) iterator->Next();
}
int32_t IsDone(KOVContainer handle) {
    const DictIterator* iterator = AsIterator(handle);
    return iterator == nullptr || iterator->IsDone();
}
const char* CurKey(KOVContainer handle) {
    const DictIterator* iterator = AsIterator(handle);
    return iterator != nullptr ? iterator->CurKey() : nullptr;
}

}  // namespace

void RegisterContainerProcs() {
    const char* array = POS_ARRAY_INTERFACE;
    RegisterTyped(array, "NewPOSArray", POS_ARRAY_NEW_PROC, &NewArray);
    RegisterTyped(array, "IsPOSArray", POS_ARRAY_IS_PROC, &IsArray);
    RegisterTyped(array, "GetAt", POS_ARRAY_GET_AT_PROC, &GetAt);
    RegisterTyped(array, "Count", POS_ARRAY_COUNT_PROC, &Count);
    RegisterTyped(array, "SetAt", POS_ARRAY_SET_AT_PROC, &SetAt);
    RegisterTyped(array, "Append", POS_ARRAY_APPEND_PROC, &Append);
    RegisterTyped(array, "Remove", POS_ARRAY_REMOVE_PROC, &RemoveAt);

    const char* dict = POS_DICT_INTERFACE;
    RegisterTyped(dict, "NewPOSDict", POS_DICT_NEW_PROC, &NewDict);
    RegisterTyped(dict, "IsPOSDict", POS_DICT_IS_PROC, &IsDict);
    RegisterTyped(dict, "Get", POS_DICT_GET_PROC, &DictGet);
    RegisterTyped(dict, "DeepGet", POS_DICT_DEEP_GET_PROC, &DeepGet);
    RegisterTyped(dict, "Put", POS_DICT_PUT_PROC, &Put);
    RegisterTyped(dict, "Remove", POS_DICT_REMOVE_PROC, &DictRemove);

    const char* iterator = POS_DICT_ITERATOR_INTERFACE;
    RegisterTyped(iterator, "NewPOSDictIterator", POS_DICT_ITERATOR_NEW_PROC, &NewIterator);
    RegisterTyped(iterator, "Begin", POS_DICT_ITERATOR_BEGIN_PROC, &Begin);
    RegisterTyped(iterator, "Next", POS_DICT_ITERATOR_NEXT_PROC, &Next);
    RegisterTyped(iterator, "IsDone", POS_DICT_ITERATOR_IS_DONE_PROC, &IsDone);
    RegisterTyped(iterator, "CurKey", POS_DICT_ITERATOR_CUR_KEY_PROC, &CurKey);
}

}  // namespace kovhost::pos
