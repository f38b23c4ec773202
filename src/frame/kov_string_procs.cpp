// The string table of the broker client, and the atom held for a call.
#include "frame/kov_broker.h"
#include "frame/kov_broker_state.h"
#include "frame/kov_core_tables.h"

namespace KOV_T_NMT {

namespace {

const KOVProcDescription kStringDesc[] = {
    {"NewStringAtom", KOV_NEW_STRING_ATOM_PROC},
    {"DeleteStringAtom", KOV_DELETE_STRING_ATOM_PROC},
    {"GetCString", KOV_GET_C_STRING_PROC},
    {"AddRef", KOV_ADD_REF_STRING_ATOM_PROC},
    {"", ""},
};

// An empty DeleteStringAtom slot acts as a procedure that does nothing, so
// an empty holder can be released before start-up.
KOVProc gStringSlots[kStringSlots];
KOVProcTable gStringTable = {KOV_STRING_INTERFACE, kStringDesc, kStringSlots, gStringSlots};

}  // namespace

KOVProcTable& StringTable() {
    return gStringTable;
}

KOVStringAtom KOVStringProcs::NewStringAtom(const char* text) {
    return RequiredSlot<KOVNewStringAtomProc>(gStringTable, kNewStringAtom)(text);
}
void KOVStringProcs::DeleteStringAtom(KOVStringAtom atom) noexcept {
    KOVDeleteStringAtomProc proc = ProcAt<KOVDeleteStringAtomProc>(gStringTable, kDeleteStringAtom);
    if (proc != nullptr) proc(atom);
}
const char* KOVStringProcs::GetCString(KOVStringAtom atom) {
    return RequiredSlot<KOVGetCStringProc>(gStringTable, kGetCString)(atom);
}
KOVStringAtom KOVStringProcs::AddRef(KOVStringAtom atom) {
    return RequiredSlot<KOVAddRefStringAtomProc>(gStringTable, kAddRefStringAtom)(atom);
}

CKOVStringAtom::CKOVStringAtom(const char* text) : atom_(KOVStringProcs::NewStringAtom(text)) {
    if (atom_ == nullptr) RaiseOutOfMemory();
}

}  // namespace KOV_T_NMT
