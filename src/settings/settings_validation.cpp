#include "settings/settings_validation.h"

#include <utility>

#include "settings/namespace_filter.h"
#include "settings/prepared_schemas.h"
#include "settings/validator_error_proc.h"
#include "settings/writability_check.h"

namespace PDFSettingsImpl {

namespace {

const char kSettingsType[] = "PDFSettings";

CPOSDict CloneDict(const CPOSDict& dict) {
    return CPOSDict(dict.Clone(), /*lenient=*/false);
}

// The declared keys of the prepared schema; a schema without a settings
// type or its "optional" dictionary raises the lookup's or the downcast's
// message, as looking them up always did.
const DeclaredKeys& DeclaredKeysOf(const PreparedSchema& prepared) {
    if (const DeclaredKeys* declared = prepared.Declared()) return *declared;
    prepared.Schema().GetDict(kSettingsType, /*lenient=*/false).GetDict("optional", false);
    KOV_T_NMT::RaisePOSError("CPOSDict::Get failed");
}

// Drops from work every key of settings that the settings type neither has
// as a keyword of its own nor declares as optional. The walk goes over the
// original, since work changes under it.
void PruneUndeclaredKeys(const CPOSDict& settings, const DeclaredKeys& declared, CPOSDict& work) {
    CPOSDictIterator keys(settings);
    for (keys.Begin(); !keys.IsDone(); keys.Next()) {
        const char* key = keys.CurKey();
        if (!declared.Has(key)) work.Remove(key);
    }
}

}  // namespace

CPOSArray ValidateSettings(const SharedSchemaText& schemaText, const CPOSDict& settings) {
    CPOSArray findings = CPOSArray::New();
    PreparedSchema& prepared = PreparedSchemaFor(schemaText);

    POSValidatorErrorProc errorProc(findings);
    const CurrentErrorProcScope current(errorProc);

    CPOSDict work = CloneDict(settings);
    PruneUndeclaredKeys(settings, DeclaredKeysOf(prepared), work);
    RemoveForeignNamespaces(work);

    // Findings come only through the error procedure; the answer adds nothing.
    prepared.Validator().Validate(work, kSettingsType, &POSValidatorErrorProc::Report);
    AppendWritabilityFindings(settings, findings);
    return findings;
}

CPOSArray ValidateSettings(const char* schemaText, const CPOSDict& settings) {
    return ValidateSettings(SharedSchemaText(schemaText), settings);
}

CPOSArray MergeSettings(const SharedSchemaText& schemaText, const CPOSDict& settings,
                        const CPOSDict& changes, CPOSDict& merged) {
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
