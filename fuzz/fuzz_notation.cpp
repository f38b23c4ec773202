// Feeds arbitrary bytes to CreateFromText as a zero-terminated text. Whatever
// it answers, nothing may stay alive afterwards, and a value it makes must
// read back equal from its own written form. A dictionary it makes also
// serves as a schema: its shape is checked, and it and its members are
// validated against its first few type names, each finding a key path, one
// blank and a message.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "books.h"
#include "kovhost.h"
#include "pos/notation.h"
#include "pos/value.h"

namespace {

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
    POSValidatorValidateProc validate = Bind<POSValidatorValidateProc>(
        POS_STRUCT_VALIDATOR_SIGNATURE, POS_VALIDATOR_VALIDATE, POS_VALIDATOR_VALIDATE_PROC);
};

const Procs& P() {
    static const Procs procs;
    return procs;
}

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz_notation: %s\n", what);
    std::abort();
}

void CheckFinding(const char* finding) {
    const char* blank = std::strchr(finding, ' ');
    Require(blank != nullptr && blank != finding, "a finding without a key path");
}

void RoundTrip(KOVContainer value) {
    const char* error = nullptr;
    const auto* parsed = kovhost::pos::Value::FromHandle(value);
    Require(parsed != nullptr, "an answer that is no value");
    std::string written = kovhost::pos::WriteNotation(*parsed);
    KOVContainer again = P().createFromText(written.c_str(), &error);
    Require(again != nullptr, "a written value that does not read back");
    P().addRef(again);
    Require(kovhost::pos::IsEqual(*parsed, *kovhost::pos::Value::FromHandle(again)),
            "a written value that reads back different");
    P().release(again);
}

void SelfValidate(KOVContainer dict) {
    KOVContainer validator = P().newValidator(dict);
    Require(validator != nullptr, "no validator for a dictionary");
    P().addRef(validator);
    P().validateSchema(validator, &CheckFinding);
    KOVContainer iterator = P().newIterator(dict);
    P().addRef(iterator);
    int types = 0;
    for (P().begin(iterator); !P().isDone(iterator) && types < 4; P().next(iterator), ++types) {
        KOVStringAtom type = P().newAtom(P().curKey(iterator));
        int32_t valid = P().validate(validator, dict, type, &CheckFinding);
        Require(valid == 0 || valid == 1, "an answer that is neither 0 nor 1");
        P().validate(validator, P().get(dict, type), type, &CheckFinding);
        P().deleteAtom(type);
    }
    P().release(iterator);
    P().release(validator);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const char* error = nullptr;
    KOVContainer value = P().createFromText(text.c_str(), &error);
    if (value == nullptr) {
        Require(error != nullptr && *error != '\0', "a failure without a message");
    } else {
        P().addRef(value);
        RoundTrip(value);
        if (kovhost::pos::Value::FromHandle(value)->Type() == POS_TYPE_DICT) SelfValidate(value);
        P().release(value);
    }
    Require(kovhost::GetBooks().AllZero(), "something left alive");
    return 0;
}
