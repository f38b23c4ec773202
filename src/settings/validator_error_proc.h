// Where the host's structure validator sends its findings.
//
// The validator hands each finding to a plain procedure, which finds the
// findings array of the running validation through one process-wide
// pointer, the current error procedure. Validations therefore run one at a
// time and never nest:
//
//   CPOSArray findings = CPOSArray::New();
//   POSValidatorErrorProc errorProc(findings);
//   CurrentErrorProcScope current(errorProc);   // current until the scope ends
//   validator.Validate(work, "PDFSettings", &POSValidatorErrorProc::Report);
//
// Each finding text "Key message" becomes a dictionary with the strings
// "Key" (the text up to its first blank) and "ErrorMsg" (the rest) appended
// to the array. A text without a blank fails the validation:
// CPDFSettingsError with the text as message, number 4.
#ifndef PDFSETTINGS_SETTINGS_VALIDATOR_ERROR_PROC_H
#define PDFSETTINGS_SETTINGS_VALIDATOR_ERROR_PROC_H

#include "frame/kov_client_base.h"
#include "pos/pos_array.h"

namespace PDFSettingsImpl {

class POSValidatorErrorProc : public KOV_T_NMT::CKOVClientBase {
public:
    explicit POSValidatorErrorProc(CPOSArray& findings) noexcept : findings_(&findings) {}
    POSValidatorErrorProc(const POSValidatorErrorProc&) = delete;
    POSValidatorErrorProc& operator=(const POSValidatorErrorProc&) = delete;
    // No longer current once destroyed, whatever ended the validation.
    virtual ~POSValidatorErrorProc();

    // The error procedure of the running validation, or none.
    static POSValidatorErrorProc* Current() noexcept;
    static void SetCurrent(POSValidatorErrorProc* errorProc) noexcept;

    // The procedure handed to the validator: one finding of the current
    // validation. Raises when there is no current validation, when the text
    // has no blank and when a host value cannot be made.
    static void Report(const char* finding);

    // Appends the finding's entry to this procedure's array.
    void Record(const char* finding);

private:
    CPOSArray* findings_;
};

// Makes an error procedure current for the length of a scope.
class CurrentErrorProcScope {
public:
    explicit CurrentErrorProcScope(POSValidatorErrorProc& errorProc) noexcept {
        POSValidatorErrorProc::SetCurrent(&errorProc);
    }
    ~CurrentErrorProcScope() { POSValidatorErrorProc::SetCurrent(nullptr); }
    CurrentErrorProcScope(const CurrentErrorProcScope&) = delete;
    CurrentErrorProcScope& operator=(const CurrentErrorProcScope&) = delete;
};

}  // namespace PDFSettingsImpl

#endif
