// The interfaces the component registers with the broker, and the names it
// unregisters at shut-down.
//
// Each table lists (method, procedure-type name, procedure) and ends with an
// entry of two empty texts and no procedure, which is not registered.
#ifndef PDFSETTINGS_INTERFACE_REGISTRATION_H
#define PDFSETTINGS_INTERFACE_REGISTRATION_H

#include <cstdint>

#include "frame/kov_broker.h"

namespace KOV_T_NMT {

struct KOVRegistrationTable {
    const char* interfaceName;
    const KOVRegisteredProc* entries;
    int32_t count;  // entries before the closing empty one
};

struct KOVRegistrationPlan {
    KOVRegistrationTable statics;            // "PDFSettingsStatics"
    KOVRegistrationTable settingsInterface;  // "PDFSettingsInterface"
};

// The component's own plan.
const KOVRegistrationPlan& ComponentRegistrationPlan();

// Registers the statics, then (only when that succeeded) the interface.
bool RegisterComponentInterfaces(const KOVRegistrationPlan& plan);
// Unregisters "PDFSettingsStatics", "PDFSettingsInterface" and
// "PDFSettingsVirtualInterface", in this order.
void UnregisterComponentInterfaces();

// Makes start-up register another plan (none restores the component's own);
// lets tests show how a refused registration ends a start-up.
void SetRegistrationPlanForTesting(const KOVRegistrationPlan* plan);
const KOVRegistrationPlan& ActiveRegistrationPlan();

}  // namespace KOV_T_NMT

#endif
