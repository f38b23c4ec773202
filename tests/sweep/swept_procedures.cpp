#include "swept_procedures.h"

#include <memory>
#include <sstream>

#include "pos/pos_wrappers.h"

namespace sweep {

namespace {

using host_side::Ref;

std::string TextOf(const host_side::Procedures& procs, KOVContainer settings) {
    const Ref text(procs.getJobOptionsData(settings));
    return text ? host_side::ReadAll(text.Get()) : std::string("(no text)");
}

Outcome Failure() {
    Outcome o;
    o.failed = true;
    o.reportsExpected = 1;
    return o;
}

// A container answer, held by the host until it has been described.
template <typename Describe>
Outcome Held(KOVContainer answer, Describe describe) {
    auto held = std::make_shared<Ref>(answer);
    if (!*held) return Failure();
    Outcome o;
    o.describe = [held, describe] { return describe(held->Get()); };
    return o;
}

Outcome NewSettings(const Stage& s, KOVContainer answer) {
    const host_side::Procedures procs = s.procs;
    return Held(answer, [procs](KOVContainer settings) { return TextOf(procs, settings); });
}

std::string FindingsOf(KOVContainer findings) {
    return "findings " + std::to_string(CPOSArray(findings).Count());
}

std::string Ascii(const CPOSObject& value) {
    const CPOSUnicodeString text(value, false);
    std::string out;
    const uint16_t* units = text.Get();
    for (size_t i = units[0] == 0xFEFF ? 1 : 0; units[i] != 0; ++i) {
        out.push_back(static_cast<char>(units[i]));
    }
    return out;
}

// One line per entry: its path, a tab, its name.
std::string EntriesOf(KOVContainer list) {
    const CPOSArray entries(list);
    std::string lines;
    for (uint32_t i = 0; i < entries.Count(); ++i) {
        const CPOSDict entry(entries.GetAt(i), false);
        lines += Ascii(entry.Get("FullFilePath", false)) + "\t" +
                 Ascii(entry.Get("SettingsName", false)) + "\n";
    }
    return lines;
}

std::vector<std::string> PathsOf(const std::string& entries) {
    std::vector<std::string> paths;
    std::istringstream lines(entries);
    for (std::string line; std::getline(lines, line);)
        paths.push_back(line.substr(0, line.find('\t')));
    return paths;
}

// A listing that a failing call cost some files, and perhaps the names the
// registry gives: the reference's files in their order, some left out. A
// failing host call costs one file at the most; a folder that cannot be
// searched is left out as a whole.
bool FilesLeftOut(const std::string& answer, const std::string& reference, bool fileSystem) {
    const std::vector<std::string> got = PathsOf(answer);
    const std::vector<std::string> all = PathsOf(reference);
    if (!fileSystem && got.size() + 1 < all.size()) return false;
    size_t r = 0;
    for (const std::string& path : got) {
        while (r < all.size() && all[r] != path) ++r;
        if (r == all.size()) return false;
        ++r;
    }
    return true;
}

bool NotForgiven(const std::string&, const std::string&, bool) {
    return false;
}

std::vector<SweptProcedure> MakeTable() {
    return {
        {"GetDefaultPDFSettingsDirectory",
         [](Stage& s) {
             auto folder = std::make_shared<host_side::Buffer>(s.procs.getDefaultDirectory());
             if (!*folder) return Failure();
             Outcome o;
             o.describe = [folder] { return folder->Bytes(); };
             return o;
         },
         NotForgiven},
        {"GetListofPDFSettings",
         [](Stage& s) { return Held(s.procs.getList("Overrides"), EntriesOf); }, FilesLeftOut},
        {"NewFromStream",
         [](Stage& s) { return NewSettings(s, s.procs.newFromStream(s.stream.Get(), s.schema)); },
         NotForgiven},
        {"NewFromFile",
         [](Stage& s) { return NewSettings(s, s.procs.newFromFile(s.samplePath.Get(), s.schema)); },
         NotForgiven},
        {"NewFromDict",
         [](Stage& s) { return NewSettings(s, s.procs.newFromDict(s.dict.Get(), s.schema)); },
         NotForgiven},
        {"GetJobOptionsData",
         [](Stage& s) {
             return Held(s.procs.getJobOptionsData(s.settings.Get()),
                         [](KOVContainer text) { return host_side::ReadAll(text); });
         },
         // The writer answers an empty text, and no report, when writing the
         // settings failed; an empty text is never one of written settings.
         [](const std::string& answer, const std::string&, bool) { return answer.empty(); }},
        {"GetSettings",
         [](Stage& s) {
             const KOVContainer expected = s.dict.Get();
             return Held(s.procs.getSettings(s.settings.Get()), [expected](KOVContainer dict) {
                 return std::string(dict == expected ? "the object's dictionary"
                                                     : "another dictionary");
             });
         },
         NotForgiven},
        {"SetSettings",
         [](Stage& s) {
             const host_side::Procedures procs = s.procs;
             const KOVContainer settings = s.settings.Get();
             return Held(s.procs.setSettings(settings, s.changes.Get()),
                         [procs, settings](KOVContainer findings) {
                             return FindingsOf(findings) + ", " + TextOf(procs, settings);
                         });
         },
         NotForgiven},
        {"IsPDFSettingsValid",
         [](Stage& s) { return Held(s.procs.isValid(s.settings.Get()), FindingsOf); }, NotForgiven},
        {"IsDirty",
         [](Stage& s) {
             // The failure answer is true; the stage's settings follow an
             // unchanged file.
             if (s.procs.isDirty(s.settings.Get()) != 0) return Failure();
             return Outcome();
         },
         NotForgiven},
        {"Write",
         [](Stage& s) {
             const host_side::Error answer(s.procs.write(s.settings.Get(), s.outPath.Get()));
             Outcome o;
             if (!answer.IsNone()) {
                 o.failed = true;
                 o.error = answer.Message();
                 // "Write Failed" follows a report; the object's own error
                 // tells the host by itself.
                 o.reportsExpected = o.error == "Write Failed" ? 1 : 0;
                 return o;
             }
             const std::string file = s.outFile;
             o.describe = [file] { return host_side::FileBytes(file); };
             return o;
         },
         NotForgiven, /*writes=*/true},
    };
}

}  // namespace

std::string Stage::Incomplete() const {
    if (!settings) return "no settings container";
    if (!dict) return "no settings dictionary";
    if (!stream) return "no stream";
    if (!changes) return "no changes";
    if (!samplePath || !outPath) return "no path buffers";
    return "";
}

Stage MakeStage(const host_side::Procedures& procs, const char* schema, const StageFiles& files) {
    Stage s;
    s.procs = procs;
    s.schema = schema;
    s.outFile = files.outPath;
    s.samplePath = host_side::PathBuffer(files.samplePath);
    s.outPath = host_side::PathBuffer(files.outPath);
    s.stream = host_side::StreamOf(host_side::FileBytes(files.samplePath));
    s.settings = Ref(procs.newFromFile(s.samplePath.Get(), schema));
    if (s.settings) s.dict = Ref(procs.getSettings(s.settings.Get()));
    CPOSDict changes = CPOSDict::New();
    changes.Put("ColorImageResolution", CPOSNumber::New(300));
    s.changes = Ref(changes.Handle());
    return s;
}

const std::vector<SweptProcedure>& SweptProcedures() {
    static const std::vector<SweptProcedure> table = MakeTable();
    return table;
}

}  // namespace sweep
