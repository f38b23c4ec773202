#include "settings/settings_type_checks.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "frame/shared_buffer_holder.h"
#include "pos/pos_values.h"

namespace PDFSettingsImpl {

namespace {

const char kInvalidCompatibilityLevel[] = "Invalid CompatibilityLevel";
const char kInvalidImageDepth[] = "Invalid ImageDepth";

// A buffer of exactly the message's length plus one gets nothing: the rule
// the host's callers rely on.
void WriteMessage(KOVSharedBuff buffer, const char* message) noexcept {
    if (buffer == nullptr) return;
    try {
        KOV_T_NMT::CKOVSharedBuffer held = KOV_T_NMT::CKOVSharedBuffer::Hold(buffer);
        const size_t length = std::strlen(message);
        if (held.Bytes() != nullptr && held.Size() > length + 1) {
            std::memcpy(held.Bytes(), message, length + 1);
        }
    } catch (...) {
        // The answer 0 stands without a message.
    }
}

double NumberOf(KOVContainer value) {
    CPOSNumber number(CPOSObject(value), /*lenient=*/false);
    return number.Get();
}

bool IsCompatibilityLevel(double x) {
    static const float kSingle[] = {1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f};
    static const double kDouble[] = {1.2, 1.3, 1.4, 1.5, 1.6, 1.7};
    // Rounding a finite double beyond the float range is undefined; no
    // such value is near a level anyway.
    if (std::isfinite(x) && std::fabs(x) <= FLT_MAX) {
        const float single = static_cast<float>(x);
        for (float level : kSingle) {
            if (single == level) return true;
        }
    }
    for (double level : kDouble) {
        if (x == level) return true;
    }
    return false;
}

bool IsImageDepth(double x) {
    static const double kDepths[] = {-1, 1, 2, 4, 8, 16};
    for (double depth : kDepths) {
        if (x == depth) return true;
    }
    return false;
}

int32_t RunCheck(KOVContainer value, KOVSharedBuff message, bool (*valid)(double),
                 const char* text) noexcept {
    try {
        if (valid(NumberOf(value))) return 1;
    } catch (...) {
        // Not a number, or not readable: invalid like any other bad value.
    }
    WriteMessage(message, text);
    return 0;
}

}  // namespace

int32_t CompatibilityLevelCheck(KOVContainer value, void*, KOVSharedBuff message) {
    return RunCheck(value, message, &IsCompatibilityLevel, kInvalidCompatibilityLevel);
}

int32_t ImageDepthCheck(KOVContainer value, void*, KOVSharedBuff message) {
    return RunCheck(value, message, &IsImageDepth, kInvalidImageDepth);
}

}  // namespace PDFSettingsImpl
