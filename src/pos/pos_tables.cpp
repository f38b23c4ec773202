#include "pos/pos_tables.h"

#include "kov/pos.h"

namespace KOV_T_NMT {

namespace {

const KOVProcDescription kNumberDesc[] = {
    {"NewPOSNumber", POS_NUMBER_NEW_PROC},
    {"IsPOSNumber", POS_NUMBER_IS_PROC},
    {"Get", POS_NUMBER_GET_PROC},
    {"", ""},
};
const KOVProcDescription kStringDesc[] = {
    {"NewPOSString", POS_STRING_NEW_PROC},
    {"IsPOSString", POS_STRING_IS_PROC},
    {"Get", POS_STRING_GET_PROC},
    {"", ""},
};
const KOVProcDescription kUnicodeStringDesc[] = {
    {"NewPOSUnicodeString", POS_UNICODE_STRING_NEW_PROC},
    {"IsPOSUnicodeString", POS_UNICODE_STRING_IS_PROC},
    {"Get", POS_UNICODE_STRING_GET_PROC},
    {"", ""},
};
const KOVProcDescription kBinDataDesc[] = {
    {"NewPOSBinData", POS_BIN_DATA_NEW_PROC},
    {"IsPOSBinData", POS_BIN_DATA_IS_PROC},
    {"GetTypeName", POS_BIN_DATA_GET_TYPE_NAME_PROC},
    {"GetBinData", POS_BIN_DATA_GET_BIN_DATA_PROC},
    {"GetSize", POS_BIN_DATA_GET_SIZE_PROC},
    {"", ""},
};
const KOVProcDescription kArrayDesc[] = {
    {"NewPOSArray", POS_ARRAY_NEW_PROC}, {"IsPOSArray", POS_ARRAY_IS_PROC},
    {"GetAt", POS_ARRAY_GET_AT_PROC},    {"Count", POS_ARRAY_COUNT_PROC},
    {"SetAt", POS_ARRAY_SET_AT_PROC},    {"Append", POS_ARRAY_APPEND_PROC},
    {"Remove", POS_ARRAY_REMOVE_PROC},   {"", ""},
};
const KOVProcDescription kDictDesc[] = {
    {"NewPOSDict", POS_DICT_NEW_PROC},
    {"IsPOSDict", POS_DICT_IS_PROC},
    {"Get", POS_DICT_GET_PROC},
    {"DeepGet", POS_DICT_DEEP_GET_PROC},
    {"Put", POS_DICT_PUT_PROC},
    {"Remove", POS_DICT_REMOVE_PROC},
    {"", ""},
};
const KOVProcDescription kDictIteratorDesc[] = {
    {"NewPOSDictIterator", POS_DICT_ITERATOR_NEW_PROC},
    {"Begin", POS_DICT_ITERATOR_BEGIN_PROC},
    {"Next", POS_DICT_ITERATOR_NEXT_PROC},
    {"IsDone", POS_DICT_ITERATOR_IS_DONE_PROC},
    {"CurKey", POS_DICT_ITERATOR_CUR_KEY_PROC},
    {"", ""},
};
const KOVProcDescription kStaticsDesc[] = {
    {"DebugDump", POS_OBJECT_DEBUG_DUMP_PROC},
    {"DebugDumpWithHeader", POS_OBJECT_DEBUG_DUMP_WITH_HEADER_PROC},
    {"DebugDumpRewind", POS_OBJECT_DEBUG_DUMP_REWIND_PROC},
    {"CreateFromText", POS_OBJECT_CREATE_FROM_TEXT_PROC},
    {"", ""},
};
const KOVProcDescription kStructValidatorDesc[] = {
    {"NewPOSStructValidator", POS_STRUCT_VALIDATOR_NEW_PROC},
    {"RegisterCallbackProc", POS_STRUCT_VALIDATOR_REGISTER_CALLBACK_PROC},
    {"ValidateSchema", POS_STRUCT_VALIDATOR_VALIDATE_SCHEMA_PROC},
    {"", ""},
};

KOVProc gNumberSlots[3];
KOVProc gStringSlots[3];
KOVProc gUnicodeStringSlots[3];
KOVProc gBinDataSlots[5];
KOVProc gArraySlots[7];
KOVProc gDictSlots[6];
KOVProc gDictIteratorSlots[5];
KOVProc gStaticsSlots[4];
KOVProc gStructValidatorSlots[3];

KOVProcTable gNumber = {POS_NUMBER_INTERFACE, kNumberDesc, 3, gNumberSlots};
KOVProcTable gString = {POS_STRING_INTERFACE, kStringDesc, 3, gStringSlots};
KOVProcTable gUnicodeString = {POS_UNICODE_STRING_INTERFACE, kUnicodeStringDesc, 3,
                               gUnicodeStringSlots};
KOVProcTable gBinData = {POS_BIN_DATA_INTERFACE, kBinDataDesc, 5, gBinDataSlots};
KOVProcTable gArray = {POS_ARRAY_INTERFACE, kArrayDesc, 7, gArraySlots};
KOVProcTable gDict = {POS_DICT_INTERFACE, kDictDesc, 6, gDictSlots};
KOVProcTable gDictIterator = {POS_DICT_ITERATOR_INTERFACE, kDictIteratorDesc, 5,
                              gDictIteratorSlots};
KOVProcTable gStatics = {POS_OBJECT_STATICS_INTERFACE, kStaticsDesc, 4, gStaticsSlots};
KOVProcTable gStructValidator = {POS_STRUCT_VALIDATOR_INTERFACE, kStructValidatorDesc, 3,
                                 gStructValidatorSlots};

}  // namespace

KOVProcTable& POSNumberTable() {
    return gNumber;
}
KOVProcTable& POSStringTable() {
    return gString;
}
KOVProcTable& POSUnicodeStringTable() {
    return gUnicodeString;
}
KOVProcTable& POSBinDataTable() {
    return gBinData;
}
KOVProcTable& POSArrayTable() {
    return gArray;
}
KOVProcTable& POSDictTable() {
    return gDict;
}
KOVProcTable& POSDictIteratorTable() {
    return gDictIterator;
}
KOVProcTable& POSObjectStaticsTable() {
    return gStatics;
}
KOVProcTable& POSStructValidatorTable() {
    return gStructValidator;
}

}  // namespace KOV_T_NMT
