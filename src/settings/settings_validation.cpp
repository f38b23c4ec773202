#include "settings/settings_validation.h"

#include <utility>

#include "pos/pos_statics.h"
#include "pos/pos_validator.h"
#include "settings/namespace_filter.h"
#include "settings/settings_type_checks.h"
#include "settings/validator_error_proc.h"
#include "settings/writability_check.h"

namespace PDFSettingsImpl {

namespace {

const char kSettingsType[] = "PDFSettings";

CPOSDict ParseSchema(const char* schemaText) {
    const char* error = nullptr;
    KOVContainer parsed = POSObjectStatics::CreateFromText(schemaText, &error);
    if (parsed == nullptr) RaiseComponentError(error != nullptr ? error : "", 4);
    return CPOSDict(CPOSObject(parsed), /*lenient=*/false);
}

CPOSDict CloneDict(const CPOSDict& dict) {
    return CPOSDict(dict.Clone(), /*lenient=*/false);
}

// Drops from work every key of settings that the settings type neither has
// as a keyword of its own nor declares as optional. The walk goes over the
// original, since work changes under it. One atom per key serves all three
// lookups.
void PruneUndeclaredKeys(const CPOSDict& settings, const CPOSDict& settingsType,
                         const CPOSDict& declared, CPOSDict& work) {
    CPOSDictIterator keys(settings);
    for (keys.Begin(); !keys.IsDone(); keys.Next()) {
        const KOV_T_NMT::CKOVStringAtom key(keys.CurKey());
        if (!settingsType.Known(key) && !declared.Known(key)) work.Remove(key);
    }
}

}  // namespace

CPOSArray ValidateSettings(const char* schemaText, const CPOSDict& settings) {
    CPOSArray findings = CPOSArray::New();
    const CPOSDict schema = ParseSchema(schemaText);

    POSValidatorErrorProc errorProc(findings);
    const CurrentErrorProcScope current(errorProc);
    CPOSStructValidator validator(schema);
    validator.RegisterCallbackProc("CompatibilityLevelParams", &CompatibilityLevelCheck);
    validator.RegisterCallbackProc("ImageDepthParams", &ImageDepthCheck);

    CPOSDict work = CloneDict(settings);
    const CPOSDict settingsType = schema.GetDict(kSettingsType, /*lenient=*/false);
    const CPOSDict declared = settingsType.GetDict("optional", /*lenient=*/false);
    PruneUndeclaredKeys(settings, settingsType, declared, work);
    RemoveForeignNamespaces(work);

    // Findings come only through the error procedure; the answer adds nothing.
    validator.Validate(work, kSettingsType, &POSValidatorErrorProc::Report);
    AppendWritabilityFindings(settings, findings);
    return findings;
}

CPOSArray MergeSettings(const char* schemaText, const CPOSDict& settings, const CPOSDict& changes,
                        CPOSDict& merged) {
    CPOSDict candidate = CloneDict(settings);
    CPOSDictIterator keys(changes);
    for (keys.Begin(); !keys.IsDone(); keys.Next()) {
        const char* key = keys.CurKey();
        candidate.Put(key, changes.Get(key, /*lenient=*/false));
    }
    CPOSArray findings = ValidateSettings(schemaText, candidate);
    merged.Reset();
    if (findings.Count() == 0) merged = std::move(candidate);
    return findings;
}

}  // namespace PDFSettingsImpl
