// Tables of the reference host's procedures as a host's own code binds them:
// each one found through the bootstrap procedure by interface, method and
// procedure-type name when the table is made, as a component finds them.
//
//   const kovhost::bound::ContainerProcs containers;
//   if (!containers.Missing().empty()) ...   // the broker lacks one of them
//   containers.release(handle);
//
// Tests, fuzzers and benchmarks share them; they need nothing but the host.
#ifndef KOVHOST_BOUND_PROCS_H
#define KOVHOST_BOUND_PROCS_H

#include <string>
#include <vector>

#include "kov/kov.h"
#include "kov/pos.h"
#include "kovhost.h"

namespace kovhost::bound {

// What every table shares: a procedure the broker does not have stays null
// and is named in Missing() as "interface/method", so that a caller can say
// which one it was.
class Table {
public:
    const std::vector<std::string>& Missing() const { return missing_; }

protected:
    Table() = default;

    template <typename T>
    T Bind(const char* interfaceName, const char* methodName, const char* procTypeName) {
        T proc = Proc<T>(interfaceName, methodName, procTypeName);
        if (proc == nullptr) missing_.push_back(std::string(interfaceName) + "/" + methodName);
        return proc;
    }

private:
    std::vector<std::string> missing_;
};

// The container table: making, holding and finding containers and their methods.
struct ContainerProcs : Table {
    KOVNewFullContainerV5Proc newFull = Bind<KOVNewFullContainerV5Proc>(
        KOV_CONTAINER_INTERFACE, "NewFullContainer", KOV_NEW_FULL_CONTAINER_PROC);
    KOVNewContainerV2Proc newContainer = Bind<KOVNewContainerV2Proc>(
        KOV_CONTAINER_INTERFACE, "NewContainer", KOV_NEW_CONTAINER_PROC);
    KOVCloneContainerProc clone = Bind<KOVCloneContainerProc>(
        KOV_CONTAINER_INTERFACE, "CloneContainer", KOV_CLONE_CONTAINER_PROC);
    KOVAddRefContainerV2Proc addRef = Bind<KOVAddRefContainerV2Proc>(
        KOV_CONTAINER_INTERFACE, "AddRef", KOV_ADD_REF_CONTAINER_PROC);
    KOVReleaseContainerProc release = Bind<KOVReleaseContainerProc>(
        KOV_CONTAINER_INTERFACE, "Release", KOV_RELEASE_CONTAINER_PROC);
    KOVDecrementWithoutDeleteProc decrement = Bind<KOVDecrementWithoutDeleteProc>(
        KOV_CONTAINER_INTERFACE, "DecrementWithoutDelete", KOV_DECREMENT_WITHOUT_DELETE_PROC);
    KOVDeleteUnownedContainerProc deleteUnowned = Bind<KOVDeleteUnownedContainerProc>(
        KOV_CONTAINER_INTERFACE, "DeleteUnownedContainer", KOV_DELETE_UNOWNED_CONTAINER_PROC);
    KOVRegisterInterfaceV2Proc registerInterface = Bind<KOVRegisterInterfaceV2Proc>(
        KOV_CONTAINER_INTERFACE, "RegisterInterface", KOV_REGISTER_INTERFACE_PROC);
    KOVRegisterInstanceV2Proc registerInstance = Bind<KOVRegisterInstanceV2Proc>(
        KOV_CONTAINER_INTERFACE, "RegisterInstance", KOV_REGISTER_INSTANCE_PROC);
    KOVGetMethodV3Proc getMethod =
        Bind<KOVGetMethodV3Proc>(KOV_CONTAINER_INTERFACE, "GetMethod", KOV_GET_METHOD_PROC);
    KOVGetParentMethodV2Proc getParentMethod = Bind<KOVGetParentMethodV2Proc>(
        KOV_CONTAINER_INTERFACE, "GetParentMethod", KOV_GET_PARENT_METHOD_PROC);
    KOVGetInstanceProc getInstance =
        Bind<KOVGetInstanceProc>(KOV_CONTAINER_INTERFACE, "GetInstance", KOV_GET_INSTANCE_PROC);
    KOVNGetInstanceProc nGetInstance =
        Bind<KOVNGetInstanceProc>(KOV_CONTAINER_INTERFACE, "NGetInstance", KOV_N_GET_INSTANCE_PROC);
    KOVGetSignatureProc getSignature =
        Bind<KOVGetSignatureProc>(KOV_CONTAINER_INTERFACE, "GetSignature", KOV_GET_SIGNATURE_PROC);
    KOVGetRefCountAddrProc refCountAddr = Bind<KOVGetRefCountAddrProc>(
        KOV_CONTAINER_INTERFACE, "DebugGetRefCountAddr", KOV_GET_REF_COUNT_ADDR_PROC);
    KOVGetOffsetToPrimaryInstProc offset = Bind<KOVGetOffsetToPrimaryInstProc>(
        KOV_CONTAINER_INTERFACE, "GetOffsetToPrimaryInstance", KOV_GET_OFFSET_TO_PRIMARY_INST_PROC);
};

// The error table.
struct ErrorProcs : Table {
    KOVNewErrorProc newError =
        Bind<KOVNewErrorProc>(KOV_ERROR_INTERFACE, "NewError", KOV_NEW_ERROR_PROC);
    KOVGetCoreErrorProc coreError =
        Bind<KOVGetCoreErrorProc>(KOV_ERROR_INTERFACE, "GetCoreError", KOV_GET_CORE_ERROR_PROC);
    KOVErrorAddRefProcV2 addRef =
        Bind<KOVErrorAddRefProcV2>(KOV_ERROR_INTERFACE, "AddRef", KOV_ERROR_ADD_REF_PROC);
    KOVErrorReleaseProc release =
        Bind<KOVErrorReleaseProc>(KOV_ERROR_INTERFACE, "Release", KOV_ERROR_RELEASE_PROC);
    KOVErrorGetMessageProc message = Bind<KOVErrorGetMessageProc>(
        KOV_ERROR_INTERFACE, "GetErrorMessage", KOV_ERROR_GET_MESSAGE_PROC);
    KOVErrorGetComponentProc component = Bind<KOVErrorGetComponentProc>(
        KOV_ERROR_INTERFACE, "GetComponent", KOV_ERROR_GET_COMPONENT_PROC);
    KOVErrorGetIDProc id =
        Bind<KOVErrorGetIDProc>(KOV_ERROR_INTERFACE, "GetID", KOV_ERROR_GET_ID_PROC);
    KOVGetErrorInfoProc info =
        Bind<KOVGetErrorInfoProc>(KOV_ERROR_INTERFACE, "GetErrorInfo", KOV_GET_ERROR_INFO_PROC);
};

// The string-atom table.
struct StringProcs : Table {
    KOVNewStringAtomProc newAtom =
        Bind<KOVNewStringAtomProc>(KOV_STRING_INTERFACE, "NewStringAtom", KOV_NEW_STRING_ATOM_PROC);
    KOVDeleteStringAtomProc deleteAtom = Bind<KOVDeleteStringAtomProc>(
        KOV_STRING_INTERFACE, "DeleteStringAtom", KOV_DELETE_STRING_ATOM_PROC);
    KOVGetCStringProc text =
        Bind<KOVGetCStringProc>(KOV_STRING_INTERFACE, "GetCString", KOV_GET_C_STRING_PROC);
    KOVAddRefStringAtomProc addRef =
        Bind<KOVAddRefStringAtomProc>(KOV_STRING_INTERFACE, "AddRef", KOV_ADD_REF_STRING_ATOM_PROC);
};

// The memory table.
struct MemoryProcs : Table {
    KOVMemAllocProc alloc =
        Bind<KOVMemAllocProc>(KOV_MEMORY_INTERFACE, "Alloc", KOV_MEM_ALLOC_PROC);
    KOVMemReallocProc realloc =
        Bind<KOVMemReallocProc>(KOV_MEMORY_INTERFACE, "Realloc", KOV_MEM_REALLOC_PROC);
    KOVMemFreeProc free = Bind<KOVMemFreeProc>(KOV_MEMORY_INTERFACE, "Free", KOV_MEM_FREE_PROC);
    KOVMemGetBlockSizeProc blockSize = Bind<KOVMemGetBlockSizeProc>(
        KOV_MEMORY_INTERFACE, "GetBlockSize", KOV_MEM_GET_BLOCK_SIZE_PROC);
};

// The shared-buffer table.
struct SharedBufferProcs : Table {
    KOVSharedBuffNewBufferV3Proc newBuffer = Bind<KOVSharedBuffNewBufferV3Proc>(
        KOV_SHARED_BUFF_INTERFACE, "NewBuffer", KOV_SHARED_BUFF_NEW_BUFFER_PROC);
    KOVSharedBuffDelUnownedProc deleteUnowned = Bind<KOVSharedBuffDelUnownedProc>(
        KOV_SHARED_BUFF_INTERFACE, "DeleteUnowned", KOV_SHARED_BUFF_DEL_UNOWNED_PROC);
    KOVSharedBuffAddRefProc addRef = Bind<KOVSharedBuffAddRefProc>(
        KOV_SHARED_BUFF_INTERFACE, "AddRef", KOV_SHARED_BUFF_ADD_REF_PROC);
    KOVSharedBuffReleaseProc release = Bind<KOVSharedBuffReleaseProc>(
        KOV_SHARED_BUFF_INTERFACE, "Release", KOV_SHARED_BUFF_RELEASE_PROC);
    KOVSharedBuffGetBufferProc bytes = Bind<KOVSharedBuffGetBufferProc>(
        KOV_SHARED_BUFF_INTERFACE, "GetBuffer", KOV_SHARED_BUFF_GET_BUFFER_PROC);
    KOVSharedBuffGetSizeProc size = Bind<KOVSharedBuffGetSizeProc>(
        KOV_SHARED_BUFF_INTERFACE, "GetSize", KOV_SHARED_BUFF_GET_SIZE_PROC);
};

// The object model's statics: making values from text or of each kind,
// telling and reading them, arrays, dictionaries and their iterators, the
// structure validator. A value's own methods are found through GetMethod.
struct ObjectModelProcs : Table {
    POSObjectCreateFromTextProc createFromText = Bind<POSObjectCreateFromTextProc>(
        POS_OBJECT_STATICS_INTERFACE, "CreateFromText", POS_OBJECT_CREATE_FROM_TEXT_PROC);

    POSNumberNewPOSNumberProc newNumber =
        Bind<POSNumberNewPOSNumberProc>(POS_NUMBER_INTERFACE, "NewPOSNumber", POS_NUMBER_NEW_PROC);
    POSNumberIsPOSNumberProc isNumber =
        Bind<POSNumberIsPOSNumberProc>(POS_NUMBER_INTERFACE, "IsPOSNumber", POS_NUMBER_IS_PROC);
    POSNumberGetProc number =
        Bind<POSNumberGetProc>(POS_NUMBER_INTERFACE, "Get", POS_NUMBER_GET_PROC);

    POSStringNewPOSStringProc newString =
        Bind<POSStringNewPOSStringProc>(POS_STRING_INTERFACE, "NewPOSString", POS_STRING_NEW_PROC);
    POSStringIsPOSStringProc isString =
        Bind<POSStringIsPOSStringProc>(POS_STRING_INTERFACE, "IsPOSString", POS_STRING_IS_PROC);
    POSStringGetProc string =
        Bind<POSStringGetProc>(POS_STRING_INTERFACE, "Get", POS_STRING_GET_PROC);

    POSUnicodeStringNewPOSUnicodeStringProc newUnicode =
        Bind<POSUnicodeStringNewPOSUnicodeStringProc>(
            POS_UNICODE_STRING_INTERFACE, "NewPOSUnicodeString", POS_UNICODE_STRING_NEW_PROC);
    POSUnicodeStringIsPOSUnicodeStringProc isUnicode = Bind<POSUnicodeStringIsPOSUnicodeStringProc>(
        POS_UNICODE_STRING_INTERFACE, "IsPOSUnicodeString", POS_UNICODE_STRING_IS_PROC);
    POSUnicodeStringGetProc unicode = Bind<POSUnicodeStringGetProc>(
        POS_UNICODE_STRING_INTERFACE, "Get", POS_UNICODE_STRING_GET_PROC);

    POSBinDataNewPOSBinDataProc newBinData = Bind<POSBinDataNewPOSBinDataProc>(
        POS_BIN_DATA_INTERFACE, "NewPOSBinData", POS_BIN_DATA_NEW_PROC);
    POSBinDataIsPOSBinDataProc isBinData = Bind<POSBinDataIsPOSBinDataProc>(
        POS_BIN_DATA_INTERFACE, "IsPOSBinData", POS_BIN_DATA_IS_PROC);
    POSBinDataGetTypeNameProc binTypeName = Bind<POSBinDataGetTypeNameProc>(
        POS_BIN_DATA_INTERFACE, "GetTypeName", POS_BIN_DATA_GET_TYPE_NAME_PROC);
    POSBinDataGetBinDataProc binBytes = Bind<POSBinDataGetBinDataProc>(
        POS_BIN_DATA_INTERFACE, "GetBinData", POS_BIN_DATA_GET_BIN_DATA_PROC);
    POSBinDataGetSizeProc binSize =
        Bind<POSBinDataGetSizeProc>(POS_BIN_DATA_INTERFACE, "GetSize", POS_BIN_DATA_GET_SIZE_PROC);

    POSArrayNewPOSArrayProc newArray =
        Bind<POSArrayNewPOSArrayProc>(POS_ARRAY_INTERFACE, "NewPOSArray", POS_ARRAY_NEW_PROC);
    POSArrayIsPOSArrayProc isArray =
        Bind<POSArrayIsPOSArrayProc>(POS_ARRAY_INTERFACE, "IsPOSArray", POS_ARRAY_IS_PROC);
    POSArrayGetAtProc getAt =
        Bind<POSArrayGetAtProc>(POS_ARRAY_INTERFACE, "GetAt", POS_ARRAY_GET_AT_PROC);
    POSArrayCountProc count =
        Bind<POSArrayCountProc>(POS_ARRAY_INTERFACE, "Count", POS_ARRAY_COUNT_PROC);
    POSArraySetAtProc setAt =
        Bind<POSArraySetAtProc>(POS_ARRAY_INTERFACE, "SetAt", POS_ARRAY_SET_AT_PROC);
    POSArrayAppendProc append =
        Bind<POSArrayAppendProc>(POS_ARRAY_INTERFACE, "Append", POS_ARRAY_APPEND_PROC);
    POSArrayRemoveProc removeAt =
        Bind<POSArrayRemoveProc>(POS_ARRAY_INTERFACE, "Remove", POS_ARRAY_REMOVE_PROC);

    POSDictNewPOSDictProc newDict =
        Bind<POSDictNewPOSDictProc>(POS_DICT_INTERFACE, "NewPOSDict", POS_DICT_NEW_PROC);
    POSDictIsPOSDictProc isDict =
        Bind<POSDictIsPOSDictProc>(POS_DICT_INTERFACE, "IsPOSDict", POS_DICT_IS_PROC);
    POSDictGetProc get = Bind<POSDictGetProc>(POS_DICT_INTERFACE, "Get", POS_DICT_GET_PROC);
    POSDictDeepGetProc deepGet =
        Bind<POSDictDeepGetProc>(POS_DICT_INTERFACE, "DeepGet", POS_DICT_DEEP_GET_PROC);
    POSDictPutProc put = Bind<POSDictPutProc>(POS_DICT_INTERFACE, "Put", POS_DICT_PUT_PROC);
    POSDictRemoveProc remove =
        Bind<POSDictRemoveProc>(POS_DICT_INTERFACE, "Remove", POS_DICT_REMOVE_PROC);

    POSDictIteratorNewPOSDictIteratorProc newIterator = Bind<POSDictIteratorNewPOSDictIteratorProc>(
        POS_DICT_ITERATOR_INTERFACE, "NewPOSDictIterator", POS_DICT_ITERATOR_NEW_PROC);
    POSDictIteratorBeginProc begin = Bind<POSDictIteratorBeginProc>(
        POS_DICT_ITERATOR_INTERFACE, "Begin", POS_DICT_ITERATOR_BEGIN_PROC);
    POSDictIteratorNextProc next = Bind<POSDictIteratorNextProc>(
        POS_DICT_ITERATOR_INTERFACE, "Next", POS_DICT_ITERATOR_NEXT_PROC);
    POSDictIteratorIsDoneProc isDone = Bind<POSDictIteratorIsDoneProc>(
        POS_DICT_ITERATOR_INTERFACE, "IsDone", POS_DICT_ITERATOR_IS_DONE_PROC);
    POSDictIteratorCurKeyProc curKey = Bind<POSDictIteratorCurKeyProc>(
        POS_DICT_ITERATOR_INTERFACE, "CurKey", POS_DICT_ITERATOR_CUR_KEY_PROC);

    POSStructValidatorNewStructValidatorProc newValidator =
        Bind<POSStructValidatorNewStructValidatorProc>(
            POS_STRUCT_VALIDATOR_INTERFACE, "NewPOSStructValidator", POS_STRUCT_VALIDATOR_NEW_PROC);
    POSStructValidatorRegisterCallbackProc registerCheck =
        Bind<POSStructValidatorRegisterCallbackProc>(POS_STRUCT_VALIDATOR_INTERFACE,
                                                     "RegisterCallbackProc",
                                                     POS_STRUCT_VALIDATOR_REGISTER_CALLBACK_PROC);
    POSStructValidatorValidateSchemaProc validateSchema =
        Bind<POSStructValidatorValidateSchemaProc>(POS_STRUCT_VALIDATOR_INTERFACE, "ValidateSchema",
                                                   POS_STRUCT_VALIDATOR_VALIDATE_SCHEMA_PROC);
    POSValidatorValidateProc validate = Bind<POSValidatorValidateProc>(
        POS_STRUCT_VALIDATOR_SIGNATURE, POS_VALIDATOR_VALIDATE, POS_VALIDATOR_VALIDATE_PROC);
};

}  // namespace kovhost::bound

#endif
