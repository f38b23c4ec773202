#include "errors.h"

#include <unordered_set>

#include "atoms.h"
#include "books.h"

namespace kovhost {
namespace {

struct ErrorObject {
    int32_t refs = 1;
    KOVStringAtom message = nullptr;
    KOVStringAtom component = nullptr;
    int32_t number = 0;
    KOVError cause = nullptr;
    void* info = nullptr;
    bool core = false;  // never destroyed, not in the books
};

std::unordered_set<const ErrorObject*>& LiveErrors() {
    // Never destroyed: components may release errors while the process exits.
    static auto* live = new std::unordered_set<const ErrorObject*>;
    return *live;
}

ErrorObject* Live(KOVError handle) {
    auto* error = reinterpret_cast<ErrorObject*>(handle);
    if (error == nullptr || LiveErrors().count(error) == 0) return nullptr;
    return error;
}

KOVError MakeCore(const char* message, const char* component, int32_t number) {
    auto* error = new ErrorObject;
    error->message = PinnedAtom(message);
    error->component = PinnedAtom(component);
    error->number = number;
    error->core = true;
    LiveErrors().insert(error);
    return reinterpret_cast<KOVError>(error);
}

}  // namespace

KOVError NewHostError(const char* message, const char* component, int32_t number, KOVError cause,
                      void* info) {
    auto* error = new ErrorObject;
    error->message = InternAtom(message != nullptr ? message : "");
    error->component = InternAtom(component != nullptr ? component : "");
    error->number = number;
    error->cause = AddRefError(cause);
    error->info = info;
    LiveErrors().insert(error);
    CountLive(&Books::errors, 1);
    return reinterpret_cast<KOVError>(error);
}

KOVError OutOfMemoryError() {
    return NewHostError("out of memory", kOutOfMemoryComponent, kOutOfMemoryNumber);
}

KOVError HostError(int32_t number, const char* message) {
    return NewHostError(message, kHostComponent, number);
}

bool IsLiveError(KOVError error) {
    return Live(error) != nullptr;
}

KOVError AddRefError(KOVError handle) {
    ErrorObject* error = Live(handle);
    if (error == nullptr) return nullptr;
    ++error->refs;
    return handle;
}

void ReleaseError(KOVError handle) {
    ErrorObject* error = Live(handle);
    if (error == nullptr) return;
    if (error->core) {
        if (error->refs > 1) --error->refs;
        return;
    }
    if (--error->refs > 0) return;
    LiveErrors().erase(error);
    CountLive(&Books::errors, -1);
    DeleteAtom(error->message);
    DeleteAtom(error->component);
    ReleaseError(error->cause);
    delete error;
}

KOVStringAtom ErrorMessage(KOVError handle) {
    ErrorObject* error = Live(handle);
    return error != nullptr ? error->message : nullptr;
}

KOVStringAtom ErrorComponent(KOVError handle) {
    ErrorObject* error = Live(handle);
    return error != nullptr ? error->component : nullptr;
}

int32_t ErrorNumber(KOVError handle) {
    ErrorObject* error = Live(handle);
    return error != nullptr ? error->number : 0;
}

void* ErrorInfo(KOVError handle) {
    ErrorObject* error = Live(handle);
    return error != nullptr ? error->info : nullptr;
}

KOVError CoreError(int32_t number) {
    static const KOVError general = MakeCore("general failure", kHostComponent, 0);
    static const KOVError outOfMemory =
        MakeCore("out of memory", kOutOfMemoryComponent, kOutOfMemoryNumber);
    if (number == 0) return AddRefError(general);
    if (number == 1) return AddRefError(outOfMemory);
    return nullptr;
}

}  // namespace kovhost
