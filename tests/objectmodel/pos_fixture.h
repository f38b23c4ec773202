// The object model as a component sees it: every procedure bound through the
// bootstrap procedure by interface, method and procedure-type name, and
// values held by a small owner. Every test must end with the books at zero.
#ifndef OBJECTMODEL_POS_FIXTURE_H
#define OBJECTMODEL_POS_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "books.h"
#include "kov/kov.h"
#include "kovhost.h"

template <typename T>
T Bind(const char* interfaceName, const char* methodName, const char* procTypeName) {
    T proc = kovhost::Proc<T>(interfaceName, methodName, procTypeName);
    EXPECT_NE(proc, nullptr) << interfaceName << "/" << methodName;
    return proc;
}

// The value methods, found by a value's signature as the component finds them.
template <typename T>
T Method(KOVContainer value, const char* method, const char* procType) {
    auto getMethod =
        Bind<KOVGetMethodV3Proc>(KOV_CONTAINER_INTERFACE, "GetMethod", KOV_GET_METHOD_PROC);
    auto newAtom =
        Bind<KOVNewStringAtomProc>(KOV_STRING_INTERFACE, "NewStringAtom", KOV_NEW_STRING_ATOM_PROC);
    auto deleteAtom = Bind<KOVDeleteStringAtomProc>(KOV_STRING_INTERFACE, "DeleteStringAtom",
                                                    KOV_DELETE_STRING_ATOM_PROC);
    KOVStringAtom methodAtom = newAtom(method);
    KOVStringAtom typeAtom = newAtom(procType);
    KOVProc proc = nullptr;
    KOVError error = getMethod(&proc, value, methodAtom, typeAtom, 1);
    deleteAtom(methodAtom);
    deleteAtom(typeAtom);
    EXPECT_EQ(error, nullptr);
    return reinterpret_cast<T>(proc);
}

struct Pos {
    KOVAddRefContainerV2Proc addRef = Bind<KOVAddRefContainerV2Proc>(
        KOV_CONTAINER_INTERFACE, "AddRef", KOV_ADD_REF_CONTAINER_PROC);
    KOVReleaseContainerProc release = Bind<KOVReleaseContainerProc>(
        KOV_CONTAINER_INTERFACE, "Release", KOV_RELEASE_CONTAINER_PROC);
    KOVNewStringAtomProc newAtom =
        Bind<KOVNewStringAtomProc>(KOV_STRING_INTERFACE, "NewStringAtom", KOV_NEW_STRING_ATOM_PROC);
    KOVDeleteStringAtomProc deleteAtom = Bind<KOVDeleteStringAtomProc>(
        KOV_STRING_INTERFACE, "DeleteStringAtom", KOV_DELETE_STRING_ATOM_PROC);
    KOVSharedBuffAddRefProc bufferAddRef = Bind<KOVSharedBuffAddRefProc>(
        KOV_SHARED_BUFF_INTERFACE, "AddRef", KOV_SHARED_BUFF_ADD_REF_PROC);
    KOVSharedBuffReleaseProc bufferRelease = Bind<KOVSharedBuffReleaseProc>(
        KOV_SHARED_BUFF_INTERFACE, "Release", KOV_SHARED_BUFF_RELEASE_PROC);
    KOVSharedBuffGetBufferProc bufferBytes = Bind<KOVSharedBuffGetBufferProc>(
        KOV_SHARED_BUFF_INTERFACE, "GetBuffer", KOV_SHARED_BUFF_GET_BUFFER_PROC);
    KOVSharedBuffGetSizeProc bufferSize = Bind<KOVSharedBuffGetSizeProc>(
        KOV_SHARED_BUFF_INTERFACE, "GetSize", KOV_SHARED_BUFF_GET_SIZE_PROC);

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
};

inline const Pos& P() {
    static const Pos pos;
    return pos;
}

// Owns one reference to a container (none allowed).
class Ref {
public:
    Ref() = default;
    explicit Ref(KOVContainer c) : c_(c) {
        if (c_ != nullptr) {
            EXPECT_GT(P().addRef(c_), 0);
        }
    }
    ~Ref() { P().release(c_); }
    Ref(Ref&& other) noexcept : c_(std::exchange(other.c_, nullptr)) {}
    Ref& operator=(Ref&& other) noexcept {
        std::swap(c_, other.c_);
        return *this;
    }
    KOVContainer get() const { return c_; }
    explicit operator bool() const { return c_ != nullptr; }

private:
    KOVContainer c_ = nullptr;
};

// An atom for the length of a call.
class Atom {
public:
    explicit Atom(const char* text) : atom_(P().newAtom(text)) {}
    ~Atom() { P().deleteAtom(atom_); }
    Atom(const Atom&) = delete;
    Atom& operator=(const Atom&) = delete;
    operator KOVStringAtom() const { return atom_; }

private:
    KOVStringAtom atom_;
};

class ObjectModelTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(kovhost::GetBooks().AllZero()) << Books(); }
    void TearDown() override {
        kovhost::ClearFaults();
        EXPECT_TRUE(kovhost::GetBooks().AllZero()) << Books();
    }

    static std::string Books() {
        kovhost::Books b = kovhost::GetBooks();
        return "containers " + std::to_string(b.containers) + ", atoms " + std::to_string(b.atoms) +
               ", errors " + std::to_string(b.errors) + ", shared buffers " +
               std::to_string(b.sharedBuffers) + ", memory blocks " +
               std::to_string(b.memoryBlocks);
    }

    // The value a text makes; a test failure (and none) when it does not parse.
    static Ref Parse(const char* text) {
        const char* error = nullptr;
        Ref value(P().createFromText(text, &error));
        EXPECT_TRUE(value) << text << ": " << (error != nullptr ? error : "(no message)");
        return value;
    }

    static KOVContainer Get(KOVContainer dict, const char* key) {
        Atom atom(key);
        return P().get(dict, atom);
    }
    static void Put(KOVContainer dict, const char* key, KOVContainer value) {
        Atom atom(key);
        P().put(dict, atom, value);
    }
    static std::vector<std::string> Keys(KOVContainer dict) {
        std::vector<std::string> keys;
        Ref it(P().newIterator(dict));
        for (P().begin(it.get()); !P().isDone(it.get()); P().next(it.get()))
            keys.emplace_back(P().curKey(it.get()));
        return keys;
    }
    static int32_t Equal(KOVContainer a, KOVContainer b) {
        return Method<POSObjectIsEqualProc>(a, POS_OBJECT_IS_EQUAL, POS_OBJECT_IS_EQUAL_PROC)(a, b);
    }
    static KOVContainer Clone(KOVContainer value) {
        return Method<POSObjectCloneProc>(value, POS_OBJECT_CLONE, POS_OBJECT_CLONE_PROC)(value);
    }
};

#endif
