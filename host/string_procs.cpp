// "KOVStringInterface": the component's view of atoms.
#include "atoms.h"
#include "broker_install.h"
#include "kov/kov_string.h"
#include "registry.h"

namespace kovhost {
namespace {

KOVStringAtom NewStringAtom(const char* text) {
    return NewAtom(text);
}
void DeleteStringAtom(KOVStringAtom atom) {
    DeleteAtom(atom);
}
const char* GetCString(KOVStringAtom atom) {
    return AtomText(atom);
}
KOVStringAtom AddRefStringAtom(KOVStringAtom atom) {
    return AddRefAtom(atom);
}

}  // namespace

void InstallStringProcs() {
    const char* i = KOV_STRING_INTERFACE;
    RegisterTyped(i, "NewStringAtom", KOV_NEW_STRING_ATOM_PROC, &NewStringAtom);
    RegisterTyped(i, "DeleteStringAtom", KOV_DELETE_STRING_ATOM_PROC, &DeleteStringAtom);
    RegisterTyped(i, "GetCString", KOV_GET_C_STRING_PROC, &GetCString);
    RegisterTyped(i, "AddRef", KOV_ADD_REF_STRING_ATOM_PROC, &AddRefStringAtom);
}

}  // namespace kovhost
