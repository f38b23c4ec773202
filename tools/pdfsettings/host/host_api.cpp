/*
 * Collects the host procedures the tool calls into one table, so that calls go through typed
 * pointers instead of repeated lookups by name. The table is filled on the first call of Host and
 * is constant from then on; a procedure that cannot be found stops the filling with an error
 * naming it, so callers need no null checks on the slots. Methods that belong to a single
 * container are not in the table and are looked up for that container on request.
 */
#include "host/host_api.h"

#include <string>

#include "base/tool_error.h"
#include "host/host_refs.h"
#include "kovhost.h"

namespace pdfsettings_tool {
namespace {

// T is deduced from the slot, so the pointer type follows the field's declaration. The three names
// are plain strings the compiler cannot compare with T: a slot bound under the wrong type name is
// not caught at build time.
template <typename T>
void Bind(T& slot, const char* interfaceName, const char* methodName, const char* procTypeName) {
    slot = kovhost::Proc<T>(interfaceName, methodName, procTypeName);
    if (slot == nullptr) {
        throw ToolError(std::string("the host has no procedure ") + interfaceName + "." +
                        methodName);
    }
}

HostApi BindAll() {
    // Starts with every slot null. A field added to HostApi without a Bind line here would stay
    // null and fail only when it is called.
    HostApi h{};
    // The interface name is part of each lookup, and method names repeat between interfaces:
    // "Release" is bound for containers, errors and shared buffers, each to its own slot. Swapping
    // two of them would release an object through the wrong interface.
    Bind(h.addRef, KOV_CONTAINER_INTERFACE, "AddRef", KOV_ADD_REF_CONTAINER_PROC);
    Bind(h.release, KOV_CONTAINER_INTERFACE, "Release", KOV_RELEASE_CONTAINER_PROC);
    Bind(h.getMethod, KOV_CONTAINER_INTERFACE, "GetMethod", KOV_GET_METHOD_PROC);
    Bind(h.newAtom, KOV_STRING_INTERFACE, "NewStringAtom", KOV_NEW_STRING_ATOM_PROC);
    Bind(h.deleteAtom, KOV_STRING_INTERFACE, "DeleteStringAtom", KOV_DELETE_STRING_ATOM_PROC);
    Bind(h.atomText, KOV_STRING_INTERFACE, "GetCString", KOV_GET_C_STRING_PROC);
    Bind(h.releaseError, KOV_ERROR_INTERFACE, "Release", KOV_ERROR_RELEASE_PROC);
    Bind(h.errorMessage, KOV_ERROR_INTERFACE, "GetErrorMessage", KOV_ERROR_GET_MESSAGE_PROC);
    Bind(h.newBuffer, KOV_SHARED_BUFF_INTERFACE, "NewBuffer", KOV_SHARED_BUFF_NEW_BUFFER_PROC);
    Bind(h.releaseBuffer, KOV_SHARED_BUFF_INTERFACE, "Release", KOV_SHARED_BUFF_RELEASE_PROC);
    Bind(h.bufferBytes, KOV_SHARED_BUFF_INTERFACE, "GetBuffer", KOV_SHARED_BUFF_GET_BUFFER_PROC);
    Bind(h.bufferSize, KOV_SHARED_BUFF_INTERFACE, "GetSize", KOV_SHARED_BUFF_GET_SIZE_PROC);
    Bind(h.newMemoryStream, KOV_STREAM_FACTORY_INTERFACE, "NewPositionableMemoryStream",
         KOV_NEW_POSITIONABLE_MEMORY_STREAM_PROC);
    Bind(h.createFromText, POS_OBJECT_STATICS_INTERFACE, "CreateFromText",
         POS_OBJECT_CREATE_FROM_TEXT_PROC);

    // Each value kind has a constructor, a test and its accessors, all bound under that kind's
    // interface. "Get" reads a number, a string or a Unicode string, and on a dictionary it is the
    // lookup, so the slot must match the kind of the value.
    Bind(h.newNumber, POS_NUMBER_INTERFACE, "NewPOSNumber", POS_NUMBER_NEW_PROC);
    Bind(h.isNumber, POS_NUMBER_INTERFACE, "IsPOSNumber", POS_NUMBER_IS_PROC);
    Bind(h.number, POS_NUMBER_INTERFACE, "Get", POS_NUMBER_GET_PROC);
    Bind(h.newString, POS_STRING_INTERFACE, "NewPOSString", POS_STRING_NEW_PROC);
    Bind(h.isString, POS_STRING_INTERFACE, "IsPOSString", POS_STRING_IS_PROC);
    Bind(h.string, POS_STRING_INTERFACE, "Get", POS_STRING_GET_PROC);
    Bind(h.newUnicode, POS_UNICODE_STRING_INTERFACE, "NewPOSUnicodeString",
         POS_UNICODE_STRING_NEW_PROC);
    Bind(h.isUnicode, POS_UNICODE_STRING_INTERFACE, "IsPOSUnicodeString",
         POS_UNICODE_STRING_IS_PROC);
    Bind(h.unicode, POS_UNICODE_STRING_INTERFACE, "Get", POS_UNICODE_STRING_GET_PROC);
    // Binary data has a type name, bytes and a size as separate procedures; the size is bound on
    // its own because such bytes can hold zeros and have no terminator to search for.
    Bind(h.newBinData, POS_BIN_DATA_INTERFACE, "NewPOSBinData", POS_BIN_DATA_NEW_PROC);
    Bind(h.isBinData, POS_BIN_DATA_INTERFACE, "IsPOSBinData", POS_BIN_DATA_IS_PROC);
    Bind(h.binTypeName, POS_BIN_DATA_INTERFACE, "GetTypeName", POS_BIN_DATA_GET_TYPE_NAME_PROC);
    Bind(h.binBytes, POS_BIN_DATA_INTERFACE, "GetBinData", POS_BIN_DATA_GET_BIN_DATA_PROC);
    Bind(h.binSize, POS_BIN_DATA_INTERFACE, "GetSize", POS_BIN_DATA_GET_SIZE_PROC);
    Bind(h.newArray, POS_ARRAY_INTERFACE, "NewPOSArray", POS_ARRAY_NEW_PROC);
    Bind(h.isArray, POS_ARRAY_INTERFACE, "IsPOSArray", POS_ARRAY_IS_PROC);
    Bind(h.getAt, POS_ARRAY_INTERFACE, "GetAt", POS_ARRAY_GET_AT_PROC);
    Bind(h.count, POS_ARRAY_INTERFACE, "Count", POS_ARRAY_COUNT_PROC);
    Bind(h.append, POS_ARRAY_INTERFACE, "Append", POS_ARRAY_APPEND_PROC);
    Bind(h.newDict, POS_DICT_INTERFACE, "NewPOSDict", POS_DICT_NEW_PROC);
    Bind(h.isDict, POS_DICT_INTERFACE, "IsPOSDict", POS_DICT_IS_PROC);
    Bind(h.get, POS_DICT_INTERFACE, "Get", POS_DICT_GET_PROC);
    Bind(h.put, POS_DICT_INTERFACE, "Put", POS_DICT_PUT_PROC);
    // The iterator has an interface of its own, apart from the dictionary it walks.
    Bind(h.newIterator, POS_DICT_ITERATOR_INTERFACE, "NewPOSDictIterator",
         POS_DICT_ITERATOR_NEW_PROC);
    Bind(h.begin, POS_DICT_ITERATOR_INTERFACE, "Begin", POS_DICT_ITERATOR_BEGIN_PROC);
    Bind(h.next, POS_DICT_ITERATOR_INTERFACE, "Next", POS_DICT_ITERATOR_NEXT_PROC);
    Bind(h.isDone, POS_DICT_ITERATOR_INTERFACE, "IsDone", POS_DICT_ITERATOR_IS_DONE_PROC);
    Bind(h.curKey, POS_DICT_ITERATOR_INTERFACE, "CurKey", POS_DICT_ITERATOR_CUR_KEY_PROC);
    return h;
}

}  // namespace

// A local static is built once, on the first call, even when threads race for it. If BindAll
// throws, nothing is kept and the next call tries again, so a failed first use does not leave a
// half-filled table.
const HostApi& Host() {
    static const HostApi api = BindAll();
    return api;
}

// Looks a method up on one container, by atoms made from the two names. The atoms are locals, so
// they outlive the getMethod call that uses them and are given up on every way out, the exception
// included.
KOVProc ContainerMethod(KOVContainer container, const char* method, const char* procType) {
    const Atom methodAtom(method);
    const Atom typeAtom(procType);
    KOVProc proc = nullptr;
    ErrorRef error(Host().getMethod(&proc, container, methodAtom.get(), typeAtom.get(), 1));
    // Both signs of failure count: a returned error, or no error with the pointer still null. Thus
    // a caller never gets a null procedure. ErrorRef holds the returned error while the exception
    // is thrown.
    if (error || proc == nullptr) {
        throw ToolError(std::string("the host value has no method ") + method);
    }
    return proc;
}

}  // namespace pdfsettings_tool
