/* The host object model: values (numbers, strings, Unicode strings, binary
 * data, arrays, dictionaries), dictionary iterators, the text notation and
 * the structure validator.
 *
 * Every value is a container; its signature names the interface that holds
 * its value methods (Clone, IsEqual, GetType). A value that a procedure makes
 * or answers carries no reference for the caller, who calls AddRef to keep
 * it. Put and Append take their own reference; Get and GetAt lend theirs. */
#ifndef KOV_POS_H
#define KOV_POS_H

#include "kov_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Signatures of the host's values. */
#define POS_NUMBER_SIGNATURE "POSNumber"
#define POS_STRING_SIGNATURE "POSString"
#define POS_UNICODE_STRING_SIGNATURE "POSUnicodeString"
#define POS_BIN_DATA_SIGNATURE "POSBinData"
#define POS_ARRAY_SIGNATURE "POSArray"
#define POS_DICT_SIGNATURE "POSDict"
#define POS_DICT_ITERATOR_SIGNATURE "POSDictIterator"
#define POS_STRUCT_VALIDATOR_SIGNATURE "POSStructValidator"

/* What GetType answers. */
enum POSType {
    POS_TYPE_NONE = 0,
    POS_TYPE_NUMBER = 1,
    POS_TYPE_STRING = 2,
    POS_TYPE_UNICODE_STRING = 3,
    POS_TYPE_BIN_DATA = 4,
    POS_TYPE_ARRAY = 5,
    POS_TYPE_DICT = 6
};

/* Value methods, found by a value's signature. */
#define POS_OBJECT_CLONE "Clone"
#define POS_OBJECT_CLONE_PROC "POSObjectCloneProc"
#define POS_OBJECT_IS_EQUAL "IsEqual"
#define POS_OBJECT_IS_EQUAL_PROC "POSObjectIsEqualProc"
#define POS_OBJECT_GET_TYPE "GetType"
#define POS_OBJECT_GET_TYPE_PROC "POSObjectGetTypeProc"

/* A deep copy, or none. */
typedef KOVContainer (*POSObjectCloneProc)(KOVContainer value);
/* Non-zero when both are of one kind with equal content (binary data: type name and bytes). */
typedef int32_t (*POSObjectIsEqualProc)(KOVContainer a, KOVContainer b);
/* One of enum POSType. */
typedef int32_t (*POSObjectGetTypeProc)(KOVContainer value);

#define POS_OBJECT_STATICS_INTERFACE "POSObjectStatics"
#define POS_OBJECT_DEBUG_DUMP_PROC "POSObjectDebugDumpProc"
#define POS_OBJECT_DEBUG_DUMP_WITH_HEADER_PROC "POSObjectDebugDumpWithHeaderProc"
#define POS_OBJECT_DEBUG_DUMP_REWIND_PROC "POSObjectDebugDumpRewindProc"
#define POS_OBJECT_CREATE_FROM_TEXT_PROC "POSObjectCreateFromTextProc"

/* Writes the value in the text notation to standard error. */
typedef void (*POSObjectDebugDumpProc)(KOVContainer value);
typedef void (*POSObjectDebugDumpWithHeaderProc)(const char* header, KOVContainer value);
/* Writes the value in the text notation to a positionable stream and rewinds it. */
typedef KOVError (*POSObjectDebugDumpRewindProc)(KOVContainer value, KOVContainer stream);
/* Reads the text notation. On failure answers none and, when errorText is not
 * none, sets it to a message owned by the host, valid until the next call. */
typedef KOVContainer (*POSObjectCreateFromTextProc)(const char* text, const char** errorText);

#define POS_NUMBER_INTERFACE "POSNumberInterface"
#define POS_NUMBER_NEW_PROC "POSNumberNewPOSNumberProc"
#define POS_NUMBER_IS_PROC "POSNumberIsPOSNumberProc"
#define POS_NUMBER_GET_PROC "POSNumberGetProc"
typedef KOVContainer (*POSNumberNewPOSNumberProc)(double value);
typedef int32_t (*POSNumberIsPOSNumberProc)(KOVContainer value);
typedef double (*POSNumberGetProc)(KOVContainer number);

#define POS_STRING_INTERFACE "POSStringInterface"
#define POS_STRING_NEW_PROC "POSStringNewPOSStringProc"
#define POS_STRING_IS_PROC "POSStringIsPOSStringProc"
#define POS_STRING_GET_PROC "POSStringGetProc"
typedef KOVContainer (*POSStringNewPOSStringProc)(const char* text);
typedef int32_t (*POSStringIsPOSStringProc)(KOVContainer value);
typedef const char* (*POSStringGetProc)(KOVContainer string);

#define POS_UNICODE_STRING_INTERFACE "POSUnicodeStringInterface"
#define POS_UNICODE_STRING_NEW_PROC "POSUnicodeStringNewPOSUnicodeStringProc"
#define POS_UNICODE_STRING_IS_PROC "POSUnicodeStringIsPOSUnicodeStringProc"
#define POS_UNICODE_STRING_GET_PROC "POSUnicodeStringGetProc"
/* bytes: a byte-order mark (FE FF or FF FE), UTF-16 code units in that order,
 * and a zero unit. Without a mark the units are read big-endian. */
typedef KOVContainer (*POSUnicodeStringNewPOSUnicodeStringProc)(const void* bytes);
typedef int32_t (*POSUnicodeStringIsPOSUnicodeStringProc)(KOVContainer value);
/* The code units in the machine's byte order, beginning with the mark 0xFEFF
 * and ending with a zero unit; so the bytes carry their own order. */
typedef const uint16_t* (*POSUnicodeStringGetProc)(KOVContainer string);

#define POS_BIN_DATA_INTERFACE "POSBinDataInterface"
#define POS_BIN_DATA_NEW_PROC "POSBinDataNewPOSBinDataProc"
#define POS_BIN_DATA_IS_PROC "POSBinDataIsPOSBinDataProc"
#define POS_BIN_DATA_GET_TYPE_NAME_PROC "POSBinDataGetTypeNameProc"
#define POS_BIN_DATA_GET_BIN_DATA_PROC "POSBinDataGetBinDataProc"
#define POS_BIN_DATA_GET_SIZE_PROC "POSBinDataGetSizeProc"
typedef KOVContainer (*POSBinDataNewPOSBinDataProc)(const char* typeName, const void* bytes,
                                                    uint32_t size);
typedef int32_t (*POSBinDataIsPOSBinDataProc)(KOVContainer value);
typedef const char* (*POSBinDataGetTypeNameProc)(KOVContainer data);
typedef const uint8_t* (*POSBinDataGetBinDataProc)(KOVContainer data);
typedef uint32_t (*POSBinDataGetSizeProc)(KOVContainer data);

#define POS_ARRAY_INTERFACE "POSArrayInterface"
#define POS_ARRAY_NEW_PROC "POSArrayNewPOSArrayProc"
#define POS_ARRAY_IS_PROC "POSArrayIsPOSArrayProc"
#define POS_ARRAY_GET_AT_PROC "POSArrayGetAtProc"
#define POS_ARRAY_COUNT_PROC "POSArrayCountProc"
#define POS_ARRAY_SET_AT_PROC "POSArraySetAtProc"
#define POS_ARRAY_APPEND_PROC "POSArrayAppendProc"
#define POS_ARRAY_REMOVE_PROC "POSArrayRemoveProc"
typedef KOVContainer (*POSArrayNewPOSArrayProc)(void);
typedef int32_t (*POSArrayIsPOSArrayProc)(KOVContainer value);
/* Lent; none outside the array. */
typedef KOVContainer (*POSArrayGetAtProc)(KOVContainer array, uint32_t index);
typedef uint32_t (*POSArrayCountProc)(KOVContainer array);
/* Replaces the member at index (index == Count appends); non-zero on success. */
typedef int32_t (*POSArraySetAtProc)(KOVContainer array, uint32_t index, KOVContainer value);
typedef void (*POSArrayAppendProc)(KOVContainer array, KOVContainer value);
/* Does nothing for an index outside the array. */
typedef void (*POSArrayRemoveProc)(KOVContainer array, uint32_t index);

#define POS_DICT_INTERFACE "POSDictInterface"
#define POS_DICT_NEW_PROC "POSDictNewPOSDictProc"
#define POS_DICT_IS_PROC "POSDictIsPOSDictProc"
#define POS_DICT_GET_PROC "POSDictGetProc"
#define POS_DICT_DEEP_GET_PROC "POSDictDeepGetProc"
#define POS_DICT_PUT_PROC "POSDictPutProc"
#define POS_DICT_REMOVE_PROC "POSDictRemoveProc"
typedef KOVContainer (*POSDictNewPOSDictProc)(void);
typedef int32_t (*POSDictIsPOSDictProc)(KOVContainer value);
/* Lent; none when the key is absent. */
typedef KOVContainer (*POSDictGetProc)(KOVContainer dict, KOVStringAtom key);
/* Follows a path of keys separated by '.' through nested dictionaries; lent. */
typedef KOVContainer (*POSDictDeepGetProc)(KOVContainer dict, const char* path);
/* A new key goes last in iteration order; an existing key keeps its place. */
typedef void (*POSDictPutProc)(KOVContainer dict, KOVStringAtom key, KOVContainer value);
typedef void (*POSDictRemoveProc)(KOVContainer dict, KOVStringAtom key);

#define POS_DICT_ITERATOR_INTERFACE "POSDictIteratorInterface"
#define POS_DICT_ITERATOR_NEW_PROC "POSDictIteratorNewPOSDictIteratorProc"
#define POS_DICT_ITERATOR_BEGIN_PROC "POSDictIteratorBeginProc"
#define POS_DICT_ITERATOR_NEXT_PROC "POSDictIteratorNextProc"
#define POS_DICT_ITERATOR_IS_DONE_PROC "POSDictIteratorIsDoneProc"
#define POS_DICT_ITERATOR_CUR_KEY_PROC "POSDictIteratorCurKeyProc"
/* Iterates the keys in the order they were first put; holds a reference to the dictionary. */
typedef KOVContainer (*POSDictIteratorNewPOSDictIteratorProc)(KOVContainer dict);
typedef void (*POSDictIteratorBeginProc)(KOVContainer iterator);
typedef void (*POSDictIteratorNextProc)(KOVContainer iterator);
typedef int32_t (*POSDictIteratorIsDoneProc)(KOVContainer iterator);
/* Valid while the key stays in the dictionary. */
typedef const char* (*POSDictIteratorCurKeyProc)(KOVContainer iterator);

#define POS_STRUCT_VALIDATOR_INTERFACE "POSStructValidatorInterface"
#define POS_STRUCT_VALIDATOR_NEW_PROC "POSStructValidatorNewStructValidatorProc"
#define POS_STRUCT_VALIDATOR_REGISTER_CALLBACK_PROC "POSStructValidatorRegisterCallbackProc"
#define POS_STRUCT_VALIDATOR_VALIDATE_SCHEMA_PROC "POSStructValidatorValidateSchemaProc"

/* A registered type check: answers 1 (valid) or 0 and may copy a
 * zero-terminated message into the shared buffer, which holds at least 256 bytes. */
typedef int32_t (*POSValidatorCallbackProc)(KOVContainer value, void* clientData,
                                            KOVSharedBuff message);
/* Receives one zero-terminated finding text: key path, one blank, message. */
typedef void (*POSValidatorErrorProc)(const char* finding);

/* A validator over a schema dictionary; holds a reference to it. */
typedef KOVContainer (*POSStructValidatorNewStructValidatorProc)(KOVContainer schema);
/* The check replaces the validator's own test for that type name. */
typedef void (*POSStructValidatorRegisterCallbackProc)(KOVContainer validator,
                                                       KOVStringAtom typeName,
                                                       POSValidatorCallbackProc proc,
                                                       void* clientData);
/* Non-zero when every type of the schema is well formed; findings go to errorProc. */
typedef int32_t (*POSStructValidatorValidateSchemaProc)(KOVContainer validator,
                                                        POSValidatorErrorProc errorProc);

/* Validator method, found by the validator's signature. */
#define POS_VALIDATOR_VALIDATE "Validate"
#define POS_VALIDATOR_VALIDATE_PROC "POSValidatorValidateProc"
/* Non-zero when the value has no finding. Each finding goes to errorProc. */
typedef int32_t (*POSValidatorValidateProc)(KOVContainer validator, KOVContainer value,
                                            KOVStringAtom typeName,
                                            POSValidatorErrorProc errorProc);

#ifdef __cplusplus
}
#endif

#endif
