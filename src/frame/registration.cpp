#include "frame/registration.h"

#include "kov/pdfsettings.h"

namespace KOV_T_NMT {

namespace {

// The procedures of "PDFSettingsStatics" and "PDFSettingsInterface" join
// these tables together with the entry points that implement them; until
// then each holds only its closing entry.
const KOVRegisteredProc kStaticsProcs[] = {
    {"", "", nullptr},
};
const KOVRegisteredProc kInterfaceProcs[] = {
    {"", "", nullptr},
};

const KOVRegistrationPlan kComponentPlan = {
    {PDFSETTINGS_STATICS_INTERFACE, kStaticsProcs,
     static_cast<int32_t>(sizeof(kStaticsProcs) / sizeof(kStaticsProcs[0])) - 1},
    {PDFSETTINGS_INTERFACE, kInterfaceProcs,
     static_cast<int32_t>(sizeof(kInterfaceProcs) / sizeof(kInterfaceProcs[0])) - 1},
};

const KOVRegistrationPlan* gPlanOverride = nullptr;

}  // namespace

const KOVRegistrationPlan& ComponentRegistrationPlan() {
    return kComponentPlan;
}

bool RegisterComponentInterfaces(const KOVRegistrationPlan& plan) {
    if (!RegisterProcs(plan.statics.interfaceName, plan.statics.entries, plan.statics.count)) {
        return false;
    }
    return RegisterProcs(plan.settingsInterface.interfaceName, plan.settingsInterface.entries,
                         plan.settingsInterface.count);
}

void UnregisterComponentInterfaces() {
    UnregisterInterface(PDFSETTINGS_STATICS_INTERFACE);
    UnregisterInterface(PDFSETTINGS_INTERFACE);
    UnregisterInterface(PDFSETTINGS_VIRTUAL_INTERFACE);
}

void SetRegistrationPlanForTesting(const KOVRegistrationPlan* plan) {
    gPlanOverride = plan;
}

const KOVRegistrationPlan& ActiveRegistrationPlan() {
    return gPlanOverride != nullptr ? *gPlanOverride : kComponentPlan;
}

}  // namespace KOV_T_NMT
