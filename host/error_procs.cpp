// "KOVErrorInterface".
#include "broker_install.h"
#include "errors.h"
#include "kov/kov_error.h"
#include "registry.h"

namespace kovhost {
namespace {

KOVError NewError(const char* message, const char* component, int32_t number, KOVError cause,
                  void* info) {
    return NewHostError(message, component, number, cause, info);
}

KOVError GetCoreError(int32_t number) {
    return CoreError(number);
}
KOVError ErrorAddRef(KOVError e) {
    return AddRefError(e);
}
void ErrorRelease(KOVError e) {
    ReleaseError(e);
}
KOVStringAtom GetErrorMessage(KOVError e) {
    return ErrorMessage(e);
}
KOVStringAtom GetComponent(KOVError e) {
    return ErrorComponent(e);
}
int32_t GetID(KOVError e) {
    return ErrorNumber(e);
}
void* GetErrorInfo(KOVError e) {
    return ErrorInfo(e);
}

}  // namespace

void InstallErrorProcs() {
    const char* i = KOV_ERROR_INTERFACE;
    RegisterTyped(i, "NewError", KOV_NEW_ERROR_PROC, &NewError);
    RegisterTyped(i, "GetCoreError", KOV_GET_CORE_ERROR_PROC, &GetCoreError);
    RegisterTyped(i, "AddRef", KOV_ERROR_ADD_REF_PROC, &ErrorAddRef);
    RegisterTyped(i, "Release", KOV_ERROR_RELEASE_PROC, &ErrorRelease);
    RegisterTyped(i, "GetErrorMessage", KOV_ERROR_GET_MESSAGE_PROC, &GetErrorMessage);
    RegisterTyped(i, "GetComponent", KOV_ERROR_GET_COMPONENT_PROC, &GetComponent);
    RegisterTyped(i, "GetID", KOV_ERROR_GET_ID_PROC, &GetID);
    RegisterTyped(i, "GetErrorInfo", KOV_GET_ERROR_INFO_PROC, &GetErrorInfo);
}

}  // namespace kovhost
