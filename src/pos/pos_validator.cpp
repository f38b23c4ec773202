#include "pos/pos_validator.h"

#include "pos/pos_tables.h"

using namespace KOV_T_NMT;

namespace {
enum { kNewValidator = 0, kRegisterCallback = 1 };
enum { kValidate = 0 };
}  // namespace

CPOSValidator::~CPOSValidator() {
    KOVContainerProcs::Release(handle_);
}

void CPOSValidator::Adopt(KOVContainer validator) {
    if (KOVContainerProcs::AddRef(validator) == 0) RaiseInvalidContainer();
    // Held from here: the destructor releases it if the method lookup raises.
    handle_ = validator;
    methods_ = GetVTab(POSValidatorMethodCache(), validator, &FetchPOSValidatorMethods);
    if (methods_ == nullptr) RaiseInvalidContainer();
}

bool CPOSValidator::Validate(const CPOSObject& value, const char* typeName,
                             POSValidatorErrorProc errorProc) {
    if (handle_ == nullptr || methods_ == nullptr) RaiseInvalidContainer();
    CKOVStringAtom type(typeName);
    return reinterpret_cast<POSValidatorValidateProc>(methods_[kValidate])(
               handle_, value.Handle(), type.Get(), errorProc) != 0;
}

CPOSStructValidator::CPOSStructValidator(const CPOSDict& schema) {
    if (schema.IsEmpty()) RaiseInvalidContainer();
    Adopt(POSProc<POSStructValidatorNewStructValidatorProc>(POSStructValidatorTable(),
                                                            kNewValidator)(schema.Handle()));
}

void CPOSStructValidator::RegisterCallbackProc(const char* typeName,
                                               POSValidatorCallbackProc proc) {
    if (handle_ == nullptr) RaiseInvalidContainer();
    POSStructValidatorRegisterCallbackProc registerProc =
        POSProc<POSStructValidatorRegisterCallbackProc>(POSStructValidatorTable(),
                                                        kRegisterCallback);
    CKOVStringAtom type(typeName);
    registerProc(handle_, type.Get(), proc, nullptr);
}
