// The reference host's procedures that the fuzzers call themselves, as a
// host finds them: through the bootstrap procedure, by interface, method and
// procedure-type name.
#ifndef PDFSETTINGS_FUZZ_HOST_PROCS_H
#define PDFSETTINGS_FUZZ_HOST_PROCS_H

#include "host/kovhost.h"
#include "kov/kov.h"
#include "kov/pos.h"

namespace host_procs {

struct Procs {
    template <typename T>
    static T Bind(const char* interfaceName, const char* methodName, const char* procTypeName) {
        return kovhost::Proc<T>(interfaceName, methodName, procTypeName);
    }
    POSObjectCreateFromTextProc createFromText = Bind<POSObjectCreateFromTextProc>(
        POS_OBJECT_STATICS_INTERFACE, "CreateFromText", POS_OBJECT_CREATE_FROM_TEXT_PROC);
    KOVAddRefContainerV2Proc addRef = Bind<KOVAddRefContainerV2Proc>(
        KOV_CONTAINER_INTERFACE, "AddRef", KOV_ADD_REF_CONTAINER_PROC);
    KOVReleaseContainerProc release = Bind<KOVReleaseContainerProc>(
        KOV_CONTAINER_INTERFACE, "Release", KOV_RELEASE_CONTAINER_PROC);
    KOVNewStringAtomProc newAtom =
        Bind<KOVNewStringAtomProc>(KOV_STRING_INTERFACE, "NewStringAtom", KOV_NEW_STRING_ATOM_PROC);
    KOVDeleteStringAtomProc deleteAtom = Bind<KOVDeleteStringAtomProc>(
        KOV_STRING_INTERFACE, "DeleteStringAtom", KOV_DELETE_STRING_ATOM_PROC);
    POSDictGetProc get = Bind<POSDictGetProc>(POS_DICT_INTERFACE, "Get", POS_DICT_GET_PROC);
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
    POSStructValidatorValidateSchemaProc validateSchema =
        Bind<POSStructValidatorValidateSchemaProc>(POS_STRUCT_VALIDATOR_INTERFACE, "ValidateSchema",
                                                   POS_STRUCT_VALIDATOR_VALIDATE_SCHEMA_PROC);
    POSNumberNewPOSNumberProc newNumber =
        Bind<POSNumberNewPOSNumberProc>(POS_NUMBER_INTERFACE, "NewPOSNumber", POS_NUMBER_NEW_PROC);
    POSStringNewPOSStringProc newString =
        Bind<POSStringNewPOSStringProc>(POS_STRING_INTERFACE, "NewPOSString", POS_STRING_NEW_PROC);
    POSUnicodeStringNewPOSUnicodeStringProc newUnicode =
        Bind<POSUnicodeStringNewPOSUnicodeStringProc>(
            POS_UNICODE_STRING_INTERFACE, "NewPOSUnicodeString", POS_UNICODE_STRING_NEW_PROC);
    POSBinDataNewPOSBinDataProc newBinData = Bind<POSBinDataNewPOSBinDataProc>(
        POS_BIN_DATA_INTERFACE, "NewPOSBinData", POS_BIN_DATA_NEW_PROC);
    POSArrayNewPOSArrayProc newArray =
        Bind<POSArrayNewPOSArrayProc>(POS_ARRAY_INTERFACE, "NewPOSArray", POS_ARRAY_NEW_PROC);
    POSArrayAppendProc append =
        Bind<POSArrayAppendProc>(POS_ARRAY_INTERFACE, "Append", POS_ARRAY_APPEND_PROC);
    POSDictNewPOSDictProc newDict =
        Bind<POSDictNewPOSDictProc>(POS_DICT_INTERFACE, "NewPOSDict", POS_DICT_NEW_PROC);
    POSValidatorValidateProc validate = Bind<POSValidatorValidateProc>(
        POS_STRUCT_VALIDATOR_SIGNATURE, POS_VALIDATOR_VALIDATE, POS_VALIDATOR_VALIDATE_PROC);
    POSDictPutProc put = Bind<POSDictPutProc>(POS_DICT_INTERFACE, "Put", POS_DICT_PUT_PROC);
};

inline const Procs& P() {
    static const Procs procs;
    return procs;
}

}  // namespace host_procs

#endif
