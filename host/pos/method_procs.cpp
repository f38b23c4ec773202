// The value methods, found through each value's signature, and the
// notation's statics.
#include <cstdio>
#include <new>
#include <string>

#include "errors.h"
#include "pos/notation.h"
#include "pos/procs.h"
#include "pos/value.h"
#include "registry.h"
#include "stream.h"

namespace kovhost::pos {
namespace {

KOVContainer CloneValue(KOVContainer handle) {
    const Value* value = Value::FromHandle(handle);
    if (value == nullptr) return nullptr;
    try {
        Value* copy = Clone(*value);
        return copy != nullptr ? copy->Handle() : nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int32_t IsEqualValue(KOVContainer a, KOVContainer b) {
    const Value* x = Value::FromHandle(a);
    const Value* y = Value::FromHandle(b);
    return x != nullptr && y != nullptr && IsEqual(*x, *y);
}

int32_t GetType(KOVContainer handle) {
    const Value* value = Value::FromHandle(handle);
    return value != nullptr ? value->Type() : POS_TYPE_NONE;
}

void DebugDumpWithHeader(const char* header, KOVContainer handle) {
    const Value* value = Value::FromHandle(handle);
    try {
        std::string text = value != nullptr ? WriteNotation(*value) : "(no value)";
        std::fprintf(stderr, "%s%s\n", header != nullptr ? header : "", text.c_str());
    } catch (const std::bad_alloc&) {
    }
}

void DebugDump(KOVContainer handle) {
    DebugDumpWithHeader(nullptr, handle);
}

KOVError DebugDumpRewind(KOVContainer handle, KOVContainer streamHandle) {
    const Value* value = Value::FromHandle(handle);
    Stream* stream = Stream::FromHandle(streamHandle);
    if (value == nullptr || stream == nullptr)
        return HostError(kInvalidArgumentNumber, "DebugDumpRewind needs a value and a stream");
    try {
        std::string text = WriteNotation(*value);
        if (KOVError error = stream->Write(text.data(), static_cast<uint32_t>(text.size())))
            return error;
        return stream->Rewind();
    } catch (const std::bad_alloc&) {
        return OutOfMemoryError();
    }
}

KOVContainer CreateFromText(const char* text, const char** errorText) {
    // Owned here and valid until the next call, as callers are promised.
    static std::string lastError;
    Value* value = nullptr;
    try {
        value = ParseNotation(text, lastError);
    } catch (const std::bad_alloc&) {
        lastError = "out of memory";
    }
    if (value == nullptr && errorText != nullptr) *errorText = lastError.c_str();
    return value != nullptr ? value->Handle() : nullptr;
}

}  // namespace

void RegisterValueMethods() {
    for (const char* signature :
         {POS_NUMBER_SIGNATURE, POS_STRING_SIGNATURE, POS_UNICODE_STRING_SIGNATURE,
          POS_BIN_DATA_SIGNATURE, POS_ARRAY_SIGNATURE, POS_DICT_SIGNATURE}) {
        RegisterTyped(signature, POS_OBJECT_CLONE, POS_OBJECT_CLONE_PROC, &CloneValue);
        RegisterTyped(signature, POS_OBJECT_IS_EQUAL, POS_OBJECT_IS_EQUAL_PROC, &IsEqualValue);
        RegisterTyped(signature, POS_OBJECT_GET_TYPE, POS_OBJECT_GET_TYPE_PROC, &GetType);
    }
}

void RegisterStaticsProcs() {
    const char* statics = POS_OBJECT_STATICS_INTERFACE;
    RegisterTyped(statics, "DebugDump", POS_OBJECT_DEBUG_DUMP_PROC, &DebugDump);
    RegisterTyped(statics, "DebugDumpWithHeader", POS_OBJECT_DEBUG_DUMP_WITH_HEADER_PROC,
                  &DebugDumpWithHeader);
    RegisterTyped(statics, "DebugDumpRewind", POS_OBJECT_DEBUG_DUMP_REWIND_PROC, &DebugDumpRewind);
    RegisterTyped(statics, "CreateFromText", POS_OBJECT_CREATE_FROM_TEXT_PROC, &CreateFromText);
}

}  // namespace kovhost::pos
