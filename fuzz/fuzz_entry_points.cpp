// Arbitrary bytes through the registered procedures as a host calls them:
// "NewFromStream" with the standard schema, then "GetSettings",
// "GetJobOptionsData", "IsPDFSettingsValid" and "SetSettings" with a
// dictionary read from the rest of the input (after a line
// "%%SetSettings"; without one, SetSettings gets none).
//
// Every procedure answers with no report or gives its failure answer with
// exactly one; a text that "GetJobOptionsData" writes reads again; settings
// that "SetSettings" took without a finding are valid; and once the host has
// let go and the component has stopped, nothing of the host is alive.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "pos/pos_wrappers.h"
#include "settings/standard_texts.h"

namespace {

constexpr const char* kFuzzer = "fuzz_entry_points";
constexpr const char kSeparator[] = "\n%%SetSettings\n";

using fuzz_support::ExpectReports;
using fuzz_support::Fail;
using host_side::Ref;

uint32_t Count(KOVContainer findings) {
    return CPOSArray(findings).Count();
}

// The settings dictionary of a text, held by the host; none when the text
// does not read.
Ref DictionaryOf(const host_side::Procedures& procs, const std::string& text, const char* schema) {
    const Ref stream = host_side::StreamOf(text);
    const Ref settings(procs.newFromStream(stream.Get(), schema));
    fuzz_support::TakeReports(kFuzzer);
    if (!settings) return Ref();
    return Ref(procs.getSettings(settings.Get()));
}

void RunOne(const host_side::Procedures& procs, const std::string& input) {
    const char* schema = PDFSettingsGetStandardTexts()[0];
    const size_t split = input.find(kSeparator);
    const std::string settingsText = input.substr(0, split);
    const bool hasChanges = split != std::string::npos;

    const Ref stream = host_side::StreamOf(settingsText);
    const Ref settings(procs.newFromStream(stream.Get(), schema));
    ExpectReports(kFuzzer, "NewFromStream", static_cast<bool>(settings));
    if (!settings) return;

    const Ref dict(procs.getSettings(settings.Get()));
    ExpectReports(kFuzzer, "GetSettings", static_cast<bool>(dict));

    {
        const Ref text(procs.getJobOptionsData(settings.Get()));
        ExpectReports(kFuzzer, "GetJobOptionsData", static_cast<bool>(text));
        const std::string written = text ? host_side::ReadAll(text.Get()) : std::string();
        if (!written.empty()) {
            const Ref again = host_side::StreamOf(written);
            const Ref reread(procs.newFromStream(again.Get(), schema));
            ExpectReports(kFuzzer, "NewFromStream of a written text", static_cast<bool>(reread));
            if (!reread) Fail(kFuzzer, "a written text does not read again");
        }
    }

    {
        const Ref findings(procs.isValid(settings.Get()));
        ExpectReports(kFuzzer, "IsPDFSettingsValid", static_cast<bool>(findings));
    }

    const Ref changes =
        hasChanges ? DictionaryOf(procs, input.substr(split + std::strlen(kSeparator)), schema)
                   : Ref();
    const Ref findings(procs.setSettings(settings.Get(), changes.Get()));
    ExpectReports(kFuzzer, "SetSettings", static_cast<bool>(findings));
    if (!changes && findings) Fail(kFuzzer, "SetSettings took none as its dictionary");
    if (findings && Count(findings.Get()) == 0) {
        const Ref after(procs.isValid(settings.Get()));
        ExpectReports(kFuzzer, "IsPDFSettingsValid after SetSettings", static_cast<bool>(after));
        if (after && Count(after.Get()) != 0) {
            Fail(kFuzzer, "SetSettings took settings without a finding that are not valid");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const fuzz_support::Started started(kFuzzer);
    RunOne(started.Procs(), std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
