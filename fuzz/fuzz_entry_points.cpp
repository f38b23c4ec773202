// Arbitrary bytes through all eleven registered procedures, as a host calls
// them, in a settings folder of the fuzzer's own (a temporary folder that
// HOME and the XDG folders point into):
//
//   TEXT [ "\n%%SetSettings\n" CHANGES ] [ "\n%%Values\n" PROGRAM ]
//
// TEXT is a settings text, read through "NewFromStream" and, saved as a file
// in the user's settings folder, through "NewFromFile" (the path handed over
// with either byte-order mark or none). CHANGES is a settings text whose
// dictionary goes to "SetSettings"; PROGRAM makes host values (host_values.h:
// Unicode strings, binary data of any type name, numbers of every size) that
// are put into that dictionary and over the settings handed to "NewFromDict".
// "GetJobOptionsData", "GetSettings", "IsPDFSettingsValid", "IsDirty" and
// "Write" run on the objects made, "GetDefaultPDFSettingsDirectory" and
// "GetListofPDFSettings" over the folder.
//
// Checked on every input:
// - each procedure answers with no report or gives its failure answer with
//   exactly one;
// - the folder answered is the user's settings folder, and it exists;
// - a file reads as its text reads: both fail alike, or give equal settings;
//   an object read from a file is not dirty, one from a stream is;
// - a text that "GetJobOptionsData" gives reads back into the settings
//   expected of it (round_trip.h); settings that no text can carry
//   (round_trip::Carriable: a key with a blank, a Unicode string, ...) give
//   none, the writer refusing them by naming what it cannot write;
// - "Write" succeeds exactly when there is a text, puts exactly that text in
//   the file, and leaves the object not dirty; a failed "Write" leaves the
//   file as it was; one into a missing folder fails and creates nothing;
// - settings that "SetSettings" took without a finding are valid, and
//   settings it refused are unchanged;
// - the listing holds exactly the settings files of the folder, each entry
//   with its name, path, read-only flag and time stamp;
// - once the host has let go and the component has stopped, nothing of the
//   host is alive.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "host_values.h"
#include "round_trip.h"
#include "settings/standard_texts.h"

namespace {

constexpr const char* kFuzzer = "fuzz_entry_points";
constexpr const char kChangesMark[] = "\n%%SetSettings\n";
constexpr const char kValuesMark[] = "\n%%Values\n";
constexpr const char kOriginal[] = "the file as it was before the write\n";

using fuzz_support::ExpectReports;
using fuzz_support::Fail;
using host_side::Ref;
using round_trip::Value;

namespace fs = std::filesystem;

// The fuzzer's own configuration folders, made once and removed at exit.
struct Folders {
    fuzz_support::OwnConfiguration configuration{kFuzzer};
    std::string settings = configuration.UserSettings();
};

const Folders& TheFolders() {
    static const Folders folders;
    return folders;
}

// The settings keys of the default settings, for the host values' keys.
const std::vector<std::string>& SettingsKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> found;
        const char* error = nullptr;
        KOVContainer defaults = kovhost::Proc<POSObjectCreateFromTextProc>(
            POS_OBJECT_STATICS_INTERFACE, "CreateFromText", POS_OBJECT_CREATE_FROM_TEXT_PROC)(
            PDFSettingsGetStandardTexts()[1], &error);
        const Ref held(defaults);
        const auto* dict = kovhost::pos::As<round_trip::Dict>(held.Get());
        if (dict == nullptr) Fail(kFuzzer, "the default settings do not parse");
        dict->ForEach([&found](std::string_view key, const Value&) { found.emplace_back(key); });
        for (const char* more : {"TarvekData", "Namespace", "My Key", "category", "optional"})
            found.emplace_back(more);
        return found;
    }();
    return keys;
}

const Value& HostValue(const Ref& held) {
    const Value* value = Value::FromHandle(held.Get());
    if (value == nullptr) Fail(kFuzzer, "an answer that is no host value");
    return *value;
}

const round_trip::Dict& HostDict(const Ref& held) {
    const auto* dict = kovhost::pos::As<round_trip::Dict>(held.Get());
    if (dict == nullptr) Fail(kFuzzer, "an answer that is no dictionary");
    return *dict;
}

// The UTF-16 units of a UTF-8 text, big-endian bytes.
std::string Units(const std::string& utf8) {
    return host_side::Utf16BigEndian(utf8);
}

// A path as a host may hand it over: big-endian behind FE FF, little-endian
// behind FF FE, or big-endian without a mark.
host_side::Buffer PathBuffer(const std::string& path, unsigned form) {
    std::string bytes = Units(path);
    if (form % 3 == 1) {
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
        bytes.insert(0, "\xFF\xFE", 2);
    } else if (form % 3 == 0) {
        bytes.insert(0, "\xFE\xFF", 2);
    }
    KOVSharedBuff buffer = kovhost::Proc<KOVSharedBuffNewBufferV3Proc>(
        KOV_SHARED_BUFF_INTERFACE, "NewBuffer", KOV_SHARED_BUFF_NEW_BUFFER_PROC)(
        static_cast<uint32_t>(bytes.size()), nullptr, nullptr, 0, 0);
    host_side::Buffer held(buffer);
    if (!held) Fail(kFuzzer, "no buffer");
    uint8_t* into = kovhost::Proc<KOVSharedBuffGetBufferProc>(
        KOV_SHARED_BUFF_INTERFACE, "GetBuffer", KOV_SHARED_BUFF_GET_BUFFER_PROC)(buffer);
    std::copy(bytes.begin(), bytes.end(), into);
    return held;
}

uint32_t Count(KOVContainer array) {
    const auto* held = kovhost::pos::As<round_trip::Array>(array);
    if (held == nullptr) Fail(kFuzzer, "an answer that is no array");
    return held->Count();
}

std::string LastReport() {
    return kovhost::ReportedErrors().empty() ? "no report" : kovhost::ReportedErrors().back();
}

// Findings: dictionaries of the strings "Key" and "ErrorMsg".
void CheckFindings(const Ref& findings, const char* procedure) {
    const auto* array = kovhost::pos::As<round_trip::Array>(findings.Get());
    if (array == nullptr) {
        Fail(kFuzzer, std::string(procedure) + " failed with the standard schema");
    }
    for (uint32_t i = 0; i < array->Count(); ++i) {
        const auto* finding = round_trip::Kind<round_trip::Dict>(array->At(i));
        if (finding == nullptr || finding->KeyCount() != 2) {
            Fail(kFuzzer, std::string(procedure) + ": a finding of another shape");
        }
        for (const char* key : {"Key", "ErrorMsg"}) {
            const Value* text = finding->Get(key);
            if (text == nullptr || text->Type() != POS_TYPE_STRING)
                Fail(kFuzzer, std::string(procedure) + ": a finding without " + key);
        }
    }
}

// The findings a procedure answered, which it must with the standard schema.
Ref Findings(KOVContainer answered, const char* procedure) {
    Ref findings(answered);
    const std::string report = LastReport();
    ExpectReports(kFuzzer, procedure, static_cast<bool>(findings));
    if (!findings) Fail(kFuzzer, std::string(procedure) + " failed: " + report);
    CheckFindings(findings, procedure);
    return findings;
}

std::string FileBytes(const std::string& path) {
    return host_side::FileBytes(path);
}

// A file of the fuzzer's own; a folder it cannot write to (a full disk) ends
// the run with a clear word rather than with a false finding.
void WriteFile(const std::string& path, const std::string& bytes) {
    host_side::WriteFileBytes(path, bytes);
    if (FileBytes(path) != bytes) Fail(kFuzzer, "cannot write the fuzzer's own file " + path);
}

bool Dirty(const host_side::Procedures& procs, const Ref& settings, const char* what) {
    const uint8_t dirty = procs.isDirty(settings.Get());
    // IsDirty answers true on failure, with its report; an answer without a
    // failure has none.
    const size_t reports = fuzz_support::TakeReports(kFuzzer);
    if (reports > 1 || (reports == 1 && dirty == 0))
        Fail(kFuzzer, std::string("IsDirty of ") + what + ": a report with the answer false");
    return dirty != 0;
}

// The settings of a text read by "NewFromStream"; none when it does not read.
Ref ReadText(const host_side::Procedures& procs, const std::string& text, const char* schema) {
    const Ref stream = host_side::StreamOf(text);
    Ref settings(procs.newFromStream(stream.Get(), schema));
    ExpectReports(kFuzzer, "NewFromStream", static_cast<bool>(settings));
    return settings;
}

Ref SettingsOf(const host_side::Procedures& procs, const Ref& settings) {
    Ref dict(procs.getSettings(settings.Get()));
    ExpectReports(kFuzzer, "GetSettings", static_cast<bool>(dict));
    if (!dict) Fail(kFuzzer, "GetSettings failed");
    return dict;
}

// The text of "GetJobOptionsData"; empty when there is none. It fails for a
// trailer entry that is no binary data and for a key or value that the
// writer refuses by naming it (" cannot be written: "), which it must do
// for whatever no text can carry (round_trip::Carriable); an empty text is
// what writing failed otherwise. A text that is there reads back into the
// settings expected of it.
std::string CheckText(const host_side::Procedures& procs, const Ref& settings, const char* schema,
                      const std::string& input) {
    const Ref dict = SettingsOf(procs, settings);
    const Value* trailer = HostDict(dict).Get(PDFSettingsImpl::kTrailerKey);
    const bool trailerNotBinary = trailer != nullptr && trailer->Type() != POS_TYPE_BIN_DATA;
    const bool carriable = round_trip::Carriable(HostDict(dict), true);
    const Ref stream(procs.getJobOptionsData(settings.Get()));
    const std::string report = LastReport();
    ExpectReports(kFuzzer, "GetJobOptionsData", static_cast<bool>(stream));
    if (!stream) {
        if (trailerNotBinary || report.find(" cannot be written: ") != std::string::npos)
            return std::string();
        Fail(kFuzzer, "GetJobOptionsData failed: " + report);
    }
    if (trailerNotBinary) Fail(kFuzzer, "GetJobOptionsData took a trailer of another kind");
    std::string text = host_side::ReadAll(stream.Get());
    if (text.empty()) return text;
    if (!carriable) Fail(kFuzzer, "settings that no text can carry were written");
    const Ref again = ReadText(procs, text, schema);
    if (!again) Fail(kFuzzer, "a written text does not read again");
    const std::string difference =
        round_trip::SettingsDifference(HostDict(dict), HostDict(SettingsOf(procs, again)));
    if (!difference.empty())
        Fail(kFuzzer, "the text read back differs: " + difference + "\n" + input);
    return text;
}

// "Write" over a file that holds kOriginal: succeeds exactly when there is
// a text, and then puts that text in the file and leaves the object clean;
// a failure leaves the file as it was.
void CheckWrite(const host_side::Procedures& procs, const Ref& settings, const std::string& text,
                const std::string& path, unsigned form) {
    WriteFile(path, kOriginal);
    const host_side::Buffer target = PathBuffer(path, form);
    const host_side::Error error(procs.write(settings.Get(), target.Get()));
    // A failed Write answers its error; only a failure of the entry point
    // itself is also reported.
    if (fuzz_support::TakeReports(kFuzzer) > 1) Fail(kFuzzer, "Write with several reports");
    if (error.IsNone() && text.empty()) Fail(kFuzzer, "Write succeeded without a text");
    if (!error.IsNone()) {
        if (error.Message().empty()) Fail(kFuzzer, "Write failed without a message");
        if (FileBytes(path) != kOriginal) Fail(kFuzzer, "a failed Write changed the file");
        if (text.empty()) return;
        // A text that was not written: a finding, unless the folder takes no
        // more bytes (a full disk), which stops the run in WriteFile.
        const std::string probe = TheFolders().settings + "/probe";
        WriteFile(probe, text);
        fs::remove(probe);
        Fail(kFuzzer, "Write failed: " + error.Message());
    }
    if (FileBytes(path) != text) Fail(kFuzzer, "Write put other bytes in the file");
    if (Dirty(procs, settings, "a written object"))
        Fail(kFuzzer, "an object is dirty right after its Write");
    // Into a folder that is not there: an error, and nothing made.
    const std::string missing = TheFolders().settings + "/missing";
    const host_side::Error lost(
        procs.write(settings.Get(), PathBuffer(missing + "/x.joboptions", form).Get()));
    if (fuzz_support::TakeReports(kFuzzer) > 1) Fail(kFuzzer, "Write with several reports");
    if (lost.IsNone()) Fail(kFuzzer, "Write into a missing folder succeeded");
    if (fs::exists(missing)) Fail(kFuzzer, "Write into a missing folder made it");
    if (Dirty(procs, settings, "an object after a failed Write"))
        Fail(kFuzzer, "a failed Write moved the object off its file");
}

// "SetSettings": findings; settings it took are valid, settings it refused
// are unchanged.
void CheckSetSettings(const host_side::Procedures& procs, const Ref& settings, const Ref& changes) {
    const Ref before = SettingsOf(procs, settings);
    round_trip::Value* copy = kovhost::pos::Clone(HostValue(before));
    if (copy == nullptr) Fail(kFuzzer, "no copy of the settings");
    const Ref kept(copy->Handle());
    if (!changes) {
        const Ref none(procs.setSettings(settings.Get(), nullptr));
        ExpectReports(kFuzzer, "SetSettings of none", static_cast<bool>(none));
        if (none) Fail(kFuzzer, "SetSettings took none as its dictionary");
        return;
    }
    const Ref findings = Findings(procs.setSettings(settings.Get(), changes.Get()), "SetSettings");
    const Ref after = SettingsOf(procs, settings);
    if (Count(findings.Get()) != 0) {
        if (!kovhost::pos::IsEqual(HostValue(kept), HostValue(after)))
            Fail(kFuzzer, "SetSettings changed the settings it refused");
        return;
    }
    const Ref valid = Findings(procs.isValid(settings.Get()), "IsPDFSettingsValid");
    if (Count(valid.Get()) != 0)
        Fail(kFuzzer, "SetSettings took settings without a finding that are not valid");
}

// The listing: exactly the settings files of the user's folder (the shared
// one is empty), writable, each with its name, path and time stamp.
void CheckListing(const host_side::Procedures& procs, const std::string& subkey) {
    const Ref list(procs.getList(subkey.empty() ? nullptr : subkey.c_str()));
    ExpectReports(kFuzzer, "GetListofPDFSettings", static_cast<bool>(list));
    if (!list) Fail(kFuzzer, "GetListofPDFSettings failed");
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(TheFolders().settings)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.size() > 11 &&
            name.compare(name.size() - 11, 11, ".joboptions") == 0)
            files.insert(name);
    }
    const auto* entries = kovhost::pos::As<round_trip::Array>(list.Get());
    if (entries == nullptr) Fail(kFuzzer, "the listing is no array");
    if (entries->Count() != files.size()) Fail(kFuzzer, "the listing misses or adds files");
    for (uint32_t i = 0; i < entries->Count(); ++i) {
        const auto* entry = round_trip::Kind<round_trip::Dict>(entries->At(i));
        if (entry == nullptr) Fail(kFuzzer, "a listing entry that is no dictionary");
        const auto* path =
            entry->Get("FullFilePath") != nullptr &&
                    entry->Get("FullFilePath")->Type() == POS_TYPE_UNICODE_STRING
                ? static_cast<const round_trip::UnicodeString*>(entry->Get("FullFilePath"))
                : nullptr;
        const Value* name = entry->Get("SettingsName");
        const Value* readOnly = entry->Get("ReadOnly");
        const Value* stamp = entry->Get("ModDate");
        if (path == nullptr || name == nullptr || name->Type() != POS_TYPE_UNICODE_STRING ||
            readOnly == nullptr || readOnly->Type() != POS_TYPE_NUMBER || stamp == nullptr ||
            stamp->Type() != POS_TYPE_BIN_DATA) {
            Fail(kFuzzer, "a listing entry without its keys");
        }
        if (static_cast<const round_trip::Number*>(readOnly)->Get() != 0)
            Fail(kFuzzer, "a file of the user's folder listed read-only");
        const auto* time = static_cast<const round_trip::BinData*>(stamp);
        if (time->TypeName() != "MS_FILETIME" || time->Size() != 8)
            Fail(kFuzzer, "a listing entry with another time stamp");
        // The path's units: the mark, the folder, '/', a file of the folder.
        bool found = false;
        for (const std::string& file : files) {
            const std::string expected = Units(TheFolders().settings + "/" + file);
            std::string units;
            for (uint16_t unit : path->Units()) {
                if (unit == 0xFEFF && units.empty()) continue;
                if (unit == 0) break;
                units.push_back(static_cast<char>(unit >> 8));
                units.push_back(static_cast<char>(unit & 0xFF));
            }
            found = found || units == expected;
        }
        if (!found) Fail(kFuzzer, "a listing entry with a path of no file in the folder");
    }
}

// A file name for the settings file, chosen by the input.
std::string FileName(const std::string& input) {
    static const char* const kNames[] = {"Standard",
                                         "Press Quality",
                                         "Gr\xC3\xBC\xC3\x9F\x65",
                                         "\xE6\x97\xA5\xE6\x9C\xAC",
                                         "\xF0\x9F\x98\x80 smile",
                                         " leading blank",
                                         "semi;colon",
                                         "x.joboptions",
                                         "input"};
    size_t sum = 0;
    for (unsigned char byte : input) sum += byte;
    return std::string(kNames[sum % (sizeof kNames / sizeof kNames[0])]) + ".joboptions";
}

void RunOne(const host_side::Procedures& procs, const std::string& input) {
    const char* schema = PDFSettingsGetStandardTexts()[0];
    const Folders& folders = TheFolders();
    std::error_code ignored;
    fs::remove_all(folders.settings, ignored);

    const size_t valuesAt = input.find(kValuesMark);
    const std::string head = input.substr(0, valuesAt);
    const std::string program =
        valuesAt == std::string::npos ? "" : input.substr(valuesAt + std::strlen(kValuesMark));
    const size_t changesAt = head.find(kChangesMark);
    const std::string text = head.substr(0, changesAt);
    const unsigned form = static_cast<unsigned>(input.size());

    // The folder: answered as the user's settings folder, and made.
    {
        const host_side::Buffer folder(procs.getDefaultDirectory());
        ExpectReports(kFuzzer, "GetDefaultPDFSettingsDirectory", static_cast<bool>(folder));
        const std::string expected = "\xFE\xFF" + Units(folders.settings) + std::string(2, '\0');
        if (folder.Bytes() != expected) Fail(kFuzzer, "another folder answered");
        if (!fs::is_directory(folders.settings)) Fail(kFuzzer, "the folder answered is not made");
    }

    // The same text from a stream and from a file.
    const std::string path = folders.settings + "/" + FileName(input);
    WriteFile(path, text);
    const Ref stream = host_side::StreamOf(text);
    const Ref fromStream(procs.newFromStream(stream.Get(), schema));
    const std::vector<std::string> streamReports = fuzz_support::ReportsSoFar();
    ExpectReports(kFuzzer, "NewFromStream", static_cast<bool>(fromStream));
    const Ref fromFile(procs.newFromFile(PathBuffer(path, form).Get(), schema));
    const std::vector<std::string> fileReports = fuzz_support::ReportsSoFar();
    ExpectReports(kFuzzer, "NewFromFile", static_cast<bool>(fromFile));
    if (static_cast<bool>(fromStream) != static_cast<bool>(fromFile) ||
        fileReports != streamReports)
        Fail(kFuzzer, "a file reads otherwise than its text");

    host_values::Program values(reinterpret_cast<const uint8_t*>(program.data()), program.size());
    const Ref made(host_values::Builder(values, SettingsKeys()).TopDictionary());
    if (!made) Fail(kFuzzer, "no host dictionary");
    // The host dictionary's reference came with it; the holder took another.
    host_procs::P().containers.release(made.Get());

    Ref settingsText;  // the settings read, for NewFromDict
    if (fromFile) {
        if (!kovhost::pos::IsEqual(HostValue(SettingsOf(procs, fromStream)),
                                   HostValue(SettingsOf(procs, fromFile))))
            Fail(kFuzzer, "a file reads otherwise than its text");
        if (Dirty(procs, fromFile, "a file object")) Fail(kFuzzer, "a file just read is dirty");
        if (!Dirty(procs, fromStream, "a stream object")) Fail(kFuzzer, "a stream object is clean");
        Findings(procs.isValid(fromFile.Get()), "IsPDFSettingsValid");
        const std::string written = CheckText(procs, fromFile, schema, input);
        CheckWrite(procs, fromFile, written, folders.settings + "/written.joboptions", form + 1);
        settingsText = SettingsOf(procs, fromFile);
    }

    // "SetSettings" with the changes and the host values over them.
    Ref changes;
    if (changesAt != std::string::npos) {
        const Ref read =
            ReadText(procs, head.substr(changesAt + std::strlen(kChangesMark)), schema);
        if (read) changes = SettingsOf(procs, read);
    }
    if (!program.empty()) {
        if (!changes) changes = Ref(host_procs::P().newDict());
        HostDict(made).ForEachEntry([&changes](KOVStringAtom key, const Value& value) {
            host_procs::P().put(changes.Get(), key, const_cast<Value&>(value).Handle());
        });
    }
    if (fromFile) CheckSetSettings(procs, fromFile, changes);

    // "NewFromDict" with the host values over a copy of the settings read.
    Ref dict;
    if (settingsText) {
        round_trip::Value* copy = kovhost::pos::Clone(HostValue(settingsText));
        if (copy == nullptr) Fail(kFuzzer, "no copy of the settings");
        dict = Ref(copy->Handle());
        HostDict(made).ForEachEntry([&dict](KOVStringAtom key, const Value& value) {
            host_procs::P().put(dict.Get(), key, const_cast<Value&>(value).Handle());
        });
    } else {
        dict = Ref(made.Get());
    }
    {
        const Ref none(procs.newFromDict(nullptr, schema));
        ExpectReports(kFuzzer, "NewFromDict of none", static_cast<bool>(none));
        if (none) Fail(kFuzzer, "NewFromDict took none as its dictionary");
    }
    const Ref fromDict(procs.newFromDict(dict.Get(), schema));
    ExpectReports(kFuzzer, "NewFromDict", static_cast<bool>(fromDict));
    if (!fromDict) Fail(kFuzzer, "NewFromDict refused a dictionary");
    if (!Dirty(procs, fromDict, "a dictionary object")) Fail(kFuzzer, "a new object is clean");
    Findings(procs.isValid(fromDict.Get()), "IsPDFSettingsValid");
    const std::string written = CheckText(procs, fromDict, schema, input);
    CheckWrite(procs, fromDict, written, folders.settings + "/from dict.joboptions", form + 2);

    CheckListing(procs, program.empty() ? std::string() : std::string("Overrides"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static_cast<void>(TheFolders());
    const fuzz_support::Started started(kFuzzer);
    RunOne(started.Procs(), std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
