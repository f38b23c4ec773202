// The broker's error objects, for the host's own procedures: every failure a
// host procedure answers is one of these, with one reference for the caller.
#ifndef KOVHOST_ERRORS_H
#define KOVHOST_ERRORS_H

#include <cstdint>
#include <new>

#include "kov/kov_types.h"

namespace kovhost {

// Component and numbers of the errors the host makes itself.
inline constexpr const char* kOutOfMemoryComponent = "ZUL";
inline constexpr int32_t kOutOfMemoryNumber = 1;
inline constexpr const char* kHostComponent = "KOV";
inline constexpr int32_t kNotFoundNumber = 2;         // no such method or instance
inline constexpr int32_t kInvalidArgumentNumber = 3;  // none, a dead handle, a bad origin
inline constexpr int32_t kIoFailureNumber = 4;        // a stream or file operation failed
inline constexpr int32_t kUnsupportedNumber = 5;      // the stream cannot do that

// A new error with one reference for the caller; cause gets a reference of
// its own. Never fails.
KOVError NewHostError(const char* message, const char* component, int32_t number,
                      KOVError cause = nullptr, void* info = nullptr);
KOVError OutOfMemoryError();
KOVError HostError(int32_t number, const char* message);

bool IsLiveError(KOVError error);
KOVError AddRefError(KOVError error);
void ReleaseError(KOVError error);
KOVStringAtom ErrorMessage(KOVError error);
KOVStringAtom ErrorComponent(KOVError error);
int32_t ErrorNumber(KOVError error);
void* ErrorInfo(KOVError error);
// Core errors 0 and 1 live for the whole process; none for other numbers.
KOVError CoreError(int32_t number);

// Runs a host procedure's body so that nothing thrown crosses into the
// component: running out of memory answers the out-of-memory error.
template <typename Body>
KOVError Guarded(Body body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return OutOfMemoryError();
    } catch (...) {
        return NewHostError("host failure", kHostComponent, 0);
    }
}

}  // namespace kovhost

#endif
