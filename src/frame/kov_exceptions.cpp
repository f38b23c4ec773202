#include "frame/kov_exceptions.h"

#include <cstring>

#include "frame/kov_broker.h"

const char* ZULException::what() const noexcept {
    return message_ != nullptr ? message_ : "";
}

const char* KOVBadAlloc::what() const noexcept {
    return "bad allocation";
}

namespace KOV_T_NMT {

namespace {
// The constant text of an empty error. A broker atom made just to answer it
// would have to be deleted before the text is answered, leaving the caller a
// pointer into a freed atom.
const char kInvalidError[] = "Invalid CKOVError";
}  // namespace

CKOVError::CKOVError(const char* message, const char* component, int32_t number) : error_(nullptr) {
    if (KOVErrorProcs::CanMakeErrors()) {
        error_ = KOVErrorProcs::NewError(message, component, number);
    }
}

CKOVError CKOVError::Adopt(KOVError error) noexcept {
    return CKOVError(error, 0);
}

CKOVError::CKOVError(const CKOVError& other) noexcept
    : std::exception(other), error_(other.error_) {
    if (error_ != nullptr) KOVErrorProcs::AddRef(error_);
}

// std::exception holds nothing that a move could take over.
// NOLINTNEXTLINE(performance-move-constructor-init)
CKOVError::CKOVError(CKOVError&& other) noexcept : std::exception(other), error_(other.error_) {
    other.error_ = nullptr;
}

CKOVError& CKOVError::operator=(CKOVError&& other) noexcept {
    if (this != &other) {
        KOVError old = error_;
        error_ = other.error_;
        other.error_ = nullptr;
        KOVErrorProcs::Release(old);
    }
    return *this;
}

CKOVError& CKOVError::operator=(const CKOVError& other) noexcept {
    KOVError old = error_;
    if (other.error_ != nullptr) KOVErrorProcs::AddRef(other.error_);
    error_ = other.error_;
    KOVErrorProcs::Release(old);
    return *this;
}

CKOVError::~CKOVError() {
    KOVErrorProcs::Release(error_);
}

KOVError CKOVError::NewReference() const noexcept {
    if (error_ != nullptr) KOVErrorProcs::AddRef(error_);
    return error_;
}

const char* CKOVError::what() const noexcept {
    if (error_ == nullptr) return kInvalidError;
    try {
        KOVStringAtom message = KOVErrorProcs::GetErrorMessage(error_);
        if (message == nullptr) return "";
        KOVStringProcs::AddRef(message);
        const char* text = KOVStringProcs::GetCString(message);
        // The error keeps its own reference, so the text outlives this one.
        KOVStringProcs::DeleteStringAtom(message);
        return text != nullptr ? text : "";
    } catch (...) {
        return kInvalidError;
    }
}

void RaiseBrokerError(const char* message, const char* component, int32_t number) {
    throw CKOVError(message, component, number);
}

void RaiseHostError(KOVError error) {
    CKOVError adopted = CKOVError::Adopt(error);
    bool outOfMemory = false;
    KOVStringAtom component = KOVErrorProcs::GetComponent(error);
    if (component != nullptr) {
        KOVStringProcs::AddRef(component);
        const char* text = KOVStringProcs::GetCString(component);
        outOfMemory =
            text != nullptr && std::strcmp(text, "ZUL") == 0 && KOVErrorProcs::GetID(error) == 1;
        KOVStringProcs::DeleteStringAtom(component);
    }
    if (outOfMemory) throw KOVBadAlloc();
    throw CKOVError(adopted);
}

void RaisePOSError(const char* message) {
    throw POSException(message);
}

void RaiseMissingInterface() {
    RaiseBrokerError("Missing Interface", "KOV", 0);
}
void RaiseMissingProcedure() {
    RaiseBrokerError("", "KOV", 0);
}
void RaiseInvalidContainer() {
    RaiseBrokerError("invalid container", "", 0);
}
void RaiseCouldntGetSignature() {
    RaiseBrokerError("couldn't get signature", "", 0);
}

}  // namespace KOV_T_NMT

CPDFSettingsError::CPDFSettingsError(const char* message, int32_t number)
    : KOV_T_NMT::CKOVError(message, "PDFSettings", number) {}

void RaiseComponentError(const char* message, int32_t number) {
    throw CPDFSettingsError(message, number);
}

void RaiseOutOfMemory() {
    throw KOVBadAlloc();
}

void RaiseMathOverflow() {
    throw ZULException("Math overflow exception");
}

uint32_t CheckedByteCount(int64_t count, uint32_t unitSize, uint32_t extra) {
    if (count < 0 || unitSize == 0) RaiseMathOverflow();
    if (static_cast<uint64_t>(count) > (UINT32_MAX - uint64_t{extra}) / unitSize) {
        RaiseMathOverflow();
    }
    return static_cast<uint32_t>(static_cast<uint64_t>(count) * unitSize + extra);
}
