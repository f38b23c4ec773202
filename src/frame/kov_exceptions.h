// Exceptions of the component, and the helpers that raise them.
//
// Inside the component every failure is an exception; nothing reports
// failure through a return value. Raise with the helpers at the bottom of
// this header rather than with `throw` directly:
//
//   KOVError e = someHostProc(...);
//   KOV_T_NMT::CheckHostError(e);                // none: nothing happens
//   RaiseComponentError("Error", 2);             // CPDFSettingsError, component "PDFSettings"
//   KOV_T_NMT::RaisePOSError("CPOSDict::Get failed");
//   RaiseOutOfMemory();                          // what() is exactly "bad allocation"
//
// Every registered procedure catches std::exception and reports what();
// anything else is reported as "unknown KOV error". A CKOVError owns one
// reference to its broker error: copies add one, destruction drops one.
#ifndef PDFSETTINGS_FRAME_KOV_EXCEPTIONS_H
#define PDFSETTINGS_FRAME_KOV_EXCEPTIONS_H

#include <cstdint>
#include <exception>
#include <new>

#include "kov/kov_types.h"

// An exception with a constant message; the arithmetic guards raise it.
class ZULException : public std::exception {
public:
    explicit ZULException(const char* message) noexcept : message_(message) {}
    const char* what() const noexcept override;

private:
    const char* message_;
};

// The allocation failure the component raises. libstdc++'s own bad_alloc
// answers "std::bad_alloc"; the host must see "bad allocation".
class KOVBadAlloc : public std::bad_alloc {
public:
    const char* what() const noexcept override;
};

namespace KOV_T_NMT {

// Failures of the object-model wrappers (constant message).
class POSException : public ZULException {
public:
    explicit POSException(const char* message) noexcept : ZULException(message) {}
};

// A broker error object. Holds one reference to the handle, or none.
class CKOVError : public std::exception {
public:
    // Empty: no handle (the success answer of a write).
    CKOVError() noexcept : error_(nullptr) {}
    // A new broker error (NewError); the new reference belongs to this object.
    // Before the error table is bound no error can be made and the object stays
    // empty.
    CKOVError(const char* message, const char* component, int32_t number);
    // Takes over a reference that a host procedure answered; adds none.
    static CKOVError Adopt(KOVError error) noexcept;

    CKOVError(const CKOVError& other) noexcept;
    CKOVError(CKOVError&& other) noexcept;
    CKOVError& operator=(const CKOVError& other) noexcept;
    // Takes over the other's reference; drops the one held before.
    CKOVError& operator=(CKOVError&& other) noexcept;
    ~CKOVError() override;

    // The text of the error's message atom, valid while the error lives;
    // "Invalid CKOVError" for an empty object.
    const char* what() const noexcept override;

    KOVError Handle() const noexcept { return error_; }
    bool IsEmpty() const noexcept { return error_ == nullptr; }
    // The handle with one more reference, for answering the error to the host.
    KOVError NewReference() const noexcept;

private:
    explicit CKOVError(KOVError adopted, int) noexcept : error_(adopted) {}
    KOVError error_;
};

}  // namespace KOV_T_NMT

// A broker error of component "PDFSettings".
class CPDFSettingsError : public KOV_T_NMT::CKOVError {
public:
    CPDFSettingsError(const char* message, int32_t number);
};

namespace KOV_T_NMT {

// A new CKOVError (message, component, number).
[[noreturn]] void RaiseBrokerError(const char* message, const char* component, int32_t number);
// A host procedure's error answer: component exactly "ZUL" with number 1 is
// out of memory, anything else a CKOVError holding the handle. Takes over the
// handle's reference in either case. error must not be none.
[[noreturn]] void RaiseHostError(KOVError error);
// Raises the answer when it is an error; does nothing for none.
inline void CheckHostError(KOVError error) {
    if (error != nullptr) RaiseHostError(error);
}
// A POSException with a constant message.
[[noreturn]] void RaisePOSError(const char* message);

// The broker errors the framework raises itself.
[[noreturn]] void RaiseMissingInterface();     // "Missing Interface", "KOV", 0
[[noreturn]] void RaiseMissingProcedure();     // "", "KOV", 0
[[noreturn]] void RaiseInvalidContainer();     // "invalid container", "", 0
[[noreturn]] void RaiseCouldntGetSignature();  // "couldn't get signature", "", 0

}  // namespace KOV_T_NMT

// A new CPDFSettingsError (message, number).
[[noreturn]] void RaiseComponentError(const char* message, int32_t number);
[[noreturn]] void RaiseOutOfMemory();
// ZULException "Math overflow exception".
[[noreturn]] void RaiseMathOverflow();

// count * unitSize + extra as a 32-bit byte count, or "Math overflow
// exception" when count is negative or the result does not fit.
uint32_t CheckedByteCount(int64_t count, uint32_t unitSize, uint32_t extra = 0);

#endif
