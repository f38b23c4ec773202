#include "interface/registration.h"

#include "frame/lifecycle.h"
#include "interface/entry_points.h"
#include "kov/pdfsettings.h"

namespace KOV_T_NMT {

namespace {

template <typename ProcType>
KOVProc AsProc(ProcType proc) {
    return reinterpret_cast<KOVProc>(proc);
}

// The procedure types of kov/pdfsettings.h, so that an entry point whose
// signature drifts from what hosts call does not compile.
const PDFSettingsGetDefaultPDFSettingsDirectoryProc kGetDefaultDirectory =
    &PDFSettingsImpl::GetDefaultPDFSettingsDirectoryEntry;
const PDFSettingsGetListofPDFSettingsProc kGetList = &PDFSettingsImpl::GetListofPDFSettingsEntry;
const PDFSettingsNewFromStreamProc kNewFromStream = &PDFSettingsImpl::NewFromStreamEntry;
const PDFSettingsNewFromFileProc kNewFromFile = &PDFSettingsImpl::NewFromFileEntry;
const PDFSettingsNewFromDictProc kNewFromDict = &PDFSettingsImpl::NewFromDictEntry;
const PDFSettingsGetJobOptionsDataProc kGetJobOptionsData =
    &PDFSettingsImpl::GetJobOptionsDataEntry;
const PDFSettingsGetSettingsProc kGetSettings = &PDFSettingsImpl::GetSettingsEntry;
const PDFSettingsSetSettingsProc kSetSettings = &PDFSettingsImpl::SetSettingsEntry;
const PDFSettingsIsPDFSettingsValidProc kIsValid = &PDFSettingsImpl::IsPDFSettingsValidEntry;
const PDFSettingsIsDirtyProc kIsDirty = &PDFSettingsImpl::IsDirtyEntry;
const PDFSettingsWriteProc kWrite = &PDFSettingsImpl::WriteEntry;

const KOVRegisteredProc kStaticsProcs[] = {
    {PDFSETTINGS_GET_DEFAULT_DIRECTORY, PDFSETTINGS_GET_DEFAULT_DIRECTORY_PROC,
     AsProc(kGetDefaultDirectory)},
    {PDFSETTINGS_GET_LIST, PDFSETTINGS_GET_LIST_PROC, AsProc(kGetList)},
    {"", "", nullptr},
};
const KOVRegisteredProc kInterfaceProcs[] = {
    {PDFSETTINGS_NEW_FROM_STREAM, PDFSETTINGS_NEW_FROM_STREAM_PROC, AsProc(kNewFromStream)},
    {PDFSETTINGS_NEW_FROM_FILE, PDFSETTINGS_NEW_FROM_FILE_PROC, AsProc(kNewFromFile)},
    {PDFSETTINGS_NEW_FROM_DICT, PDFSETTINGS_NEW_FROM_DICT_PROC, AsProc(kNewFromDict)},
    {PDFSETTINGS_GET_JOB_OPTIONS_DATA, PDFSETTINGS_GET_JOB_OPTIONS_DATA_PROC,
     AsProc(kGetJobOptionsData)},
    {PDFSETTINGS_GET_SETTINGS, PDFSETTINGS_GET_SETTINGS_PROC, AsProc(kGetSettings)},
    {PDFSETTINGS_SET_SETTINGS, PDFSETTINGS_SET_SETTINGS_PROC, AsProc(kSetSettings)},
    {PDFSETTINGS_IS_VALID, PDFSETTINGS_IS_VALID_PROC, AsProc(kIsValid)},
    {PDFSETTINGS_IS_DIRTY, PDFSETTINGS_IS_DIRTY_PROC, AsProc(kIsDirty)},
    {PDFSETTINGS_WRITE, PDFSETTINGS_WRITE_PROC, AsProc(kWrite)},
    {"", "", nullptr},
};

const KOVRegistrationPlan kComponentPlan = {
    {PDFSETTINGS_STATICS_INTERFACE, kStaticsProcs,
     static_cast<int32_t>(sizeof(kStaticsProcs) / sizeof(kStaticsProcs[0])) - 1},
    {PDFSETTINGS_INTERFACE, kInterfaceProcs,
     static_cast<int32_t>(sizeof(kInterfaceProcs) / sizeof(kInterfaceProcs[0])) - 1},
};

const KOVRegistrationPlan* gPlanOverride = nullptr;

bool RegisterActivePlan() {
    return RegisterComponentInterfaces(ActiveRegistrationPlan());
}

// The start-up (frame/lifecycle.h) stands below this room and cannot name
// it: it gets what it registers from here, before any host can call it.
struct HandOverAtLoad {
    HandOverAtLoad() {
        SetComponentInterfaces({&RegisterActivePlan, &UnregisterComponentInterfaces});
    }
};
const HandOverAtLoad kHandOverAtLoad;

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
