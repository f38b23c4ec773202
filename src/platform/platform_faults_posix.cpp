#include "platform/platform_faults_posix.h"

namespace platform_faults {

namespace {

constexpr int kKinds = static_cast<int>(Kind::Count_);
int64_t gCountdown[kKinds] = {};  // 0: not armed
int64_t gFired[kKinds] = {};
CallObserver gObserver = nullptr;

}  // namespace

void FailNth(Kind kind, int64_t n) {
    gCountdown[static_cast<int>(kind)] = n > 0 ? n : 0;
}

void Clear() {
    for (int i = 0; i < kKinds; ++i) {
        gCountdown[i] = 0;
        gFired[i] = 0;
    }
    gObserver = nullptr;
}

bool ShouldFail(Kind kind) {
    if (gObserver != nullptr) gObserver(kind);
    int64_t& countdown = gCountdown[static_cast<int>(kind)];
    if (countdown == 0 || --countdown != 0) return false;
    ++gFired[static_cast<int>(kind)];
    return true;
}

int64_t Fired(Kind kind) {
    return gFired[static_cast<int>(kind)];
}

void SetCallObserver(CallObserver observer) {
    gObserver = observer;
}

}  // namespace platform_faults
