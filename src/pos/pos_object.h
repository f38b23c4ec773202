// Wrappers of host values.
//
// Each wrapper owns exactly one reference to one host value and turns every
// failed step into an exception. A value that a host procedure answers has no
// reference for the caller; adopting it adds one:
//
//   CPOSObject any(handle);                 // AddRef + value methods; none: "invalid container"
//   CPOSObject copy = any;                  // one more reference
//   CPOSObject deep = any.Clone();
//   CPOSDict dict(any, /*lenient=*/true);   // downcast: empty when it is no dictionary
//   return dict.HandOver();                 // DecrementWithoutDelete; the wrapper forgets it
//
// Operations on an empty wrapper raise "invalid container".
#ifndef PDFSETTINGS_POS_POS_OBJECT_H
#define PDFSETTINGS_POS_POS_OBJECT_H

#include "frame/kov_vtab_cache.h"
#include "kov/pos.h"

namespace KOV_T_NMT {

// The per-signature caches of value methods (Clone, IsEqual, GetType) and of
// validator methods (Validate).
KOVVTabListGeneric& POSObjectMethodCache();
KOVVTabListGeneric& POSValidatorMethodCache();

}  // namespace KOV_T_NMT

// A host value of any kind.
class CPOSObject {
public:
    CPOSObject() noexcept = default;
    // Adopts a value a host procedure answered: AddRef, then its value methods.
    explicit CPOSObject(KOVContainer value);

    CPOSObject(const CPOSObject& other);
    CPOSObject(CPOSObject&& other) noexcept;
    CPOSObject& operator=(const CPOSObject& other);
    CPOSObject& operator=(CPOSObject&& other) noexcept;
    ~CPOSObject();

    KOVContainer Handle() const { return value_; }
    bool IsEmpty() const { return value_ == nullptr; }

    // A deep copy; "CPOSObject::Clone failed" when the host makes none.
    CPOSObject Clone() const;
    bool IsEqual(const CPOSObject& other) const;

    // Releases the reference and leaves the wrapper empty.
    void Reset() noexcept;
    // Hands the value to the host: DecrementWithoutDelete, then forgets it.
    KOVContainer HandOver() noexcept;

protected:
    // Raises "invalid container" for an empty wrapper.
    void RequireValue() const;
    // Keeps this value when test answers non-zero; else raises message (strict)
    // or leaves the wrapper empty (lenient).
    void Downcast(int32_t (*test)(KOVContainer), bool lenient, const char* message);

    KOVContainer value_ = nullptr;
    KOVProc* methods_ = nullptr;  // Clone, IsEqual, GetType; owned by the cache
};

#endif
