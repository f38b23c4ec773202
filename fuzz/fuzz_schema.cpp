// Arbitrary schema texts through validation of a fixed settings file, as a
// host asks for it: "NewFromStream" of the file with the text as its schema,
// then "IsPDFSettingsValid" and "SetSettings" with one change. Every
// procedure answers with no report or gives its failure answer with exactly
// one, and nothing of the host stays alive.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_support.h"
#include "pos/pos_wrappers.h"

namespace {

constexpr const char* kFuzzer = "fuzz_schema";

using fuzz_support::ExpectReports;
using host_side::Ref;

const std::string& SettingsFile() {
    static const std::string text = [] {
        const std::string source = __FILE__;
        const std::string path =
            source.substr(0, source.find_last_of("/\\") + 1) + "../samples/Standard.joboptions";
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.empty()) fuzz_support::Fail(kFuzzer, "no settings file at " + path);
        return bytes;
    }();
    return text;
}

void RunOne(const host_side::Procedures& procs, const std::string& schema) {
    const Ref stream = host_side::StreamOf(SettingsFile());
    const Ref settings(procs.newFromStream(stream.Get(), schema.c_str()));
    ExpectReports(kFuzzer, "NewFromStream", static_cast<bool>(settings));
    if (!settings) return;
    {
        const Ref findings(procs.isValid(settings.Get()));
        ExpectReports(kFuzzer, "IsPDFSettingsValid", static_cast<bool>(findings));
    }
    CPOSDict change = CPOSDict::New();
    change.Put("ColorImageResolution", CPOSNumber::New(300));
    const Ref changes(change.Handle());
    const Ref findings(procs.setSettings(settings.Get(), changes.Get()));
    ExpectReports(kFuzzer, "SetSettings", static_cast<bool>(findings));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static_cast<void>(SettingsFile());
    const fuzz_support::Started started(kFuzzer);
    // The schema is a zero-terminated text: the input up to its first zero.
    RunOne(started.Procs(), std::string(reinterpret_cast<const char*>(data), size).c_str());
    return 0;
}
