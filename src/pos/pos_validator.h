// The host's structure validator.
//
//   CPOSStructValidator validator(schemaDict);
//   validator.RegisterCallbackProc("SomeType", &SomeTypeCheck);
//   bool clean = validator.Validate(settings, "SettingsType", &OnFinding);
//
// Type names become broker atoms for the length of one call.
#ifndef PDFSETTINGS_POS_POS_VALIDATOR_H
#define PDFSETTINGS_POS_POS_VALIDATOR_H

#include "pos/pos_dict.h"
#include "pos/pos_object.h"

// Holds a container handle with one reference.
class KOVContainerBaseGeneric {
protected:
    KOVContainerBaseGeneric() = default;
    KOVContainer handle_ = nullptr;
};

template <typename Tag>
class TKOVContainerBase : public KOVContainerBaseGeneric {};

struct POSValidator;

class CPOSValidator : public TKOVContainerBase<POSValidator> {
public:
    CPOSValidator(const CPOSValidator&) = delete;
    CPOSValidator& operator=(const CPOSValidator&) = delete;
    virtual ~CPOSValidator();

    // true when the value has no finding; each finding goes to errorProc.
    bool Validate(const CPOSObject& value, const char* typeName, POSValidatorErrorProc errorProc);

    KOVContainer Handle() const { return handle_; }

protected:
    CPOSValidator() = default;
    // Adopts the validator a host procedure answered and finds its methods.
    void Adopt(KOVContainer validator);

    KOVProc* methods_ = nullptr;  // Validate; owned by the cache
};

class CPOSStructValidator : public CPOSValidator {
public:
    // A validator over the schema dictionary.
    explicit CPOSStructValidator(const CPOSDict& schema);
    // The check replaces the validator's own test for that type name; client
    // data is always 0.
    void RegisterCallbackProc(const char* typeName, POSValidatorCallbackProc proc);
};

#endif
