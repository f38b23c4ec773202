// The structure validator as the broker hands it out. Validate lets whatever
// the error procedure or a registered check throws pass to its caller; the
// validator keeps no state of a validation, so it stays usable.
#include <new>
#include <string>

#include "atoms.h"
#include "pos/procs.h"
#include "pos/struct_validator.h"
#include "registry.h"

namespace kovhost::pos {
namespace {

// Keeps a container alive across a call that may run foreign code, and
// leaves it as it found it: one that nobody held is not destroyed by the
// pin's own release.
class Pin {
public:
    explicit Pin(Container* c) : c_(c), unheld_(c != nullptr && c->RefCount() == 0) {
        if (c_ != nullptr) c_->AddRef();
    }
    ~Pin() {
        if (c_ == nullptr) return;
        if (unheld_ && c_->RefCount() == 1)
            c_->DecrementWithoutDelete();
        else
            c_->Release();
    }
    Pin(const Pin&) = delete;
    Pin& operator=(const Pin&) = delete;

private:
    Container* c_;
    bool unheld_;
};

KOVContainer NewValidator(KOVContainer schema) {
    Dict* dict = As<Dict>(schema);
    if (dict == nullptr) return nullptr;
    try {
        StructValidator* validator = Make<StructValidator>(*dict);
        return validator != nullptr ? validator->Handle() : nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void RegisterCallback(KOVContainer handle, KOVStringAtom typeName, POSValidatorCallbackProc proc,
                      void* clientData) {
    StructValidator* validator = StructValidator::FromHandle(handle);
    if (validator == nullptr || !IsLiveAtom(typeName)) return;
    try {
        validator->Register(AtomText(typeName), proc, clientData);
    } catch (const std::bad_alloc&) {
    }
}

int32_t Report(const std::vector<std::string>& findings, POSValidatorErrorProc errorProc) {
    if (errorProc != nullptr)
        for (const std::string& finding : findings) errorProc(finding.c_str());
    return findings.empty();
}

int32_t ValidateSchema(KOVContainer handle, POSValidatorErrorProc errorProc) {
    StructValidator* validator = StructValidator::FromHandle(handle);
    if (validator == nullptr) return 0;
    Pin pin(validator);
    return Report(validator->CheckSchema(), errorProc);
}

int32_t Validate(KOVContainer handle, KOVContainer valueHandle, KOVStringAtom typeName,
                 POSValidatorErrorProc errorProc) {
    StructValidator* validator = StructValidator::FromHandle(handle);
    if (validator == nullptr) return 0;
    Value* value = Value::FromHandle(valueHandle);
    Pin pinValidator(validator);
    Pin pinValue(value);
    // A missing type name still yields a finding, never a silent pass.
    std::string type = IsLiveAtom(typeName) ? AtomText(typeName) : "";
    return Report(validator->Validate(value, type), errorProc);
}

}  // namespace

void RegisterValidatorProcs() {
    const char* statics = POS_STRUCT_VALIDATOR_INTERFACE;
    RegisterTyped(statics, "NewPOSStructValidator", POS_STRUCT_VALIDATOR_NEW_PROC, &NewValidator);
    RegisterTyped(statics, "RegisterCallbackProc", POS_STRUCT_VALIDATOR_REGISTER_CALLBACK_PROC,
                  &RegisterCallback);
    RegisterTyped(statics, "ValidateSchema", POS_STRUCT_VALIDATOR_VALIDATE_SCHEMA_PROC,
                  &ValidateSchema);
    RegisterTyped(POS_STRUCT_VALIDATOR_SIGNATURE, POS_VALIDATOR_VALIDATE,
                  POS_VALIDATOR_VALIDATE_PROC, &Validate);
}

}  // namespace kovhost::pos
