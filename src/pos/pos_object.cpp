#include "pos/pos_object.h"

#include <utility>

#include "pos/pos_tables.h"

namespace KOV_T_NMT {

namespace {

const KOVProcDescription kValueMethodsDesc[] = {
    {POS_OBJECT_CLONE, POS_OBJECT_CLONE_PROC},
    {POS_OBJECT_IS_EQUAL, POS_OBJECT_IS_EQUAL_PROC},
    {POS_OBJECT_GET_TYPE, POS_OBJECT_GET_TYPE_PROC},
    {"", ""},
};
const KOVProcDescription kValidatorMethodsDesc[] = {
    {POS_VALIDATOR_VALIDATE, POS_VALIDATOR_VALIDATE_PROC},
    {"", ""},
};

class CPOSObjectTerminate : public KOVVTabCacheTerminate {
public:
    CPOSObjectTerminate() : KOVVTabCacheTerminate(3) {}
};
class CPOSValidatorTerminate : public KOVVTabCacheTerminate {
public:
    CPOSValidatorTerminate() : KOVVTabCacheTerminate(1) {}
};

CPOSObjectTerminate gValueMethods;
CPOSValidatorTerminate gValidatorMethods;

}  // namespace

KOVVTabListGeneric& POSObjectMethodCache() {
    return gValueMethods.Cache();
}
KOVVTabListGeneric& POSValidatorMethodCache() {
    return gValidatorMethods.Cache();
}

bool FetchPOSObjectMethods(KOVContainer c, int32_t required, KOVProc* out) {
    return FetchMethods(kValueMethodsDesc, 3, c, required, out);
}
bool FetchPOSValidatorMethods(KOVContainer c, int32_t required, KOVProc* out) {
    return FetchMethods(kValidatorMethodsDesc, 1, c, required, out);
}

}  // namespace KOV_T_NMT

using namespace KOV_T_NMT;

namespace {
enum { kClone = 0, kIsEqual = 1 };
}  // namespace

CPOSObject::CPOSObject(KOVContainer value) : value_(value) {
    if (KOVContainerProcs::AddRef(value) == 0) {
        value_ = nullptr;
        RaiseInvalidContainer();
    }
    try {
        methods_ = GetVTab(POSObjectMethodCache(), value, &FetchPOSObjectMethods);
        if (methods_ == nullptr) RaiseInvalidContainer();
    } catch (...) {
        Reset();
        throw;
    }
}

CPOSObject::CPOSObject(const CPOSObject& other) : value_(other.value_), methods_(other.methods_) {
    if (value_ != nullptr && KOVContainerProcs::AddRef(value_) == 0) {
        value_ = nullptr;
        methods_ = nullptr;
        RaiseInvalidContainer();
    }
}

CPOSObject::CPOSObject(CPOSObject&& other) noexcept
    : value_(std::exchange(other.value_, nullptr)),
      methods_(std::exchange(other.methods_, nullptr)) {}

CPOSObject& CPOSObject::operator=(const CPOSObject& other) {
    if (this != &other) {
        CPOSObject copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CPOSObject& CPOSObject::operator=(CPOSObject&& other) noexcept {
    if (this != &other) {
        Reset();
        value_ = std::exchange(other.value_, nullptr);
        methods_ = std::exchange(other.methods_, nullptr);
    }
    return *this;
}

CPOSObject::~CPOSObject() {
    KOVContainerProcs::Release(value_);
}

void CPOSObject::Reset() noexcept {
    KOVContainer value = std::exchange(value_, nullptr);
    methods_ = nullptr;
    KOVContainerProcs::Release(value);
}

KOVContainer CPOSObject::HandOver() noexcept {
    KOVContainer value = std::exchange(value_, nullptr);
    methods_ = nullptr;
    if (value != nullptr) {
        try {
            KOVContainerProcs::DecrementWithoutDelete(value);
        } catch (...) {
        }
    }
    return value;
}

void CPOSObject::RequireValue() const {
    if (value_ == nullptr) RaiseInvalidContainer();
}

CPOSObject CPOSObject::Clone() const {
    RequireValue();
    KOVContainer copy = reinterpret_cast<POSObjectCloneProc>(methods_[kClone])(value_);
    if (copy == nullptr) RaisePOSError("CPOSObject::Clone failed");
    return CPOSObject(copy);
}

bool CPOSObject::IsEqual(const CPOSObject& other) const {
    RequireValue();
    return reinterpret_cast<POSObjectIsEqualProc>(methods_[kIsEqual])(value_, other.value_) != 0;
}

void CPOSObject::Downcast(int32_t (*test)(KOVContainer), bool lenient, const char* message) {
    if (value_ != nullptr && test(value_) != 0) return;
    if (!lenient) RaisePOSError(message);
    Reset();
}
