/*
 * Answers the editor page's requests: it lists settings, opens one, validates, compares and saves
 * its changes, and writes new files. Every answer runs inside Serialised, which holds one mutex
 * and turns exceptions into a status and a JSON body. The page names a setting by an identifier,
 * resolved through known_, which Refresh rebuilds from the component's list and the command-line
 * file. Open remembers the bytes and the file identity it saw; Validate, Diff and Save start from
 * those bytes and so need an Open first. Save also refuses when the file on disk no longer matches
 * them.
 */
#include "editor_api.h"

#include <algorithm>
#include <filesystem>

#include "base/tool_error.h"
#include "base/unicode.h"
#include "diff_json.h"
#include "editor_platform.h"
#include "host/host_values.h"
#include "io/file_problems.h"
#include "io/output.h"
#include "key_groups.h"
#include "platform/host_platform.h"
#include "schema_json.h"
#include "settings/settings_diff.h"
#include "settings_json.h"
#include "value_from_json.h"
#include "values/value_text.h"

namespace pdfsettings_tool {
namespace {

// The entry that holds whatever follows the parameter dictionary.
constexpr const char* kTrailerKey = "TarvekData";
// Appended after the name is checked, so the page sends the bare name: "mine" becomes
// "mine.joboptions".
constexpr const char* kExtension = ".joboptions";

// A failure the page caused or must hear of, with its status.
class ApiError : public ToolError {
public:
    // Serialised merges the extra members into the error body, for instance a "reason" the page
    // can act on. As this is a ToolError too, a handler for ToolError would also take it and lose
    // the status unless ApiError is caught first.
    ApiError(int status, const std::string& text, Json extra = Json::object())
        : ToolError(text), status_(status), extra_(std::move(extra)) {}
    int Status() const { return status_; }
    const Json& Extra() const { return extra_; }

private:
    int status_;
    Json extra_;
};

Json ErrorBody(const std::string& message) {
    return Json{{"error", BytesAsUtf8(message)}};
}

Json ParseBody(const std::string& body) {
    // With exceptions turned off, malformed text gives a discarded value instead of throwing.
    // Arrays and plain values are refused as well, since the callers look up fields by name.
    Json request = Json::parse(body, nullptr, false);
    if (request.is_discarded() || !request.is_object()) {
        throw ApiError(400, "the request body is not a JSON object");
    }
    return request;
}

std::string StringField(const Json& request, const char* field) {
    const auto found = request.find(field);
    if (found == request.end() || !found->is_string()) {
        throw ApiError(400, std::string("the request has no text \"") + field + "\"");
    }
    return found->get<std::string>();
}

// A file name for the user's folder: no separators, nothing hidden, nothing
// a file system refuses or reads as a device.
std::string CheckedFileName(const std::string& name) {
    // The limit counts bytes, not characters. With the 11 bytes of the extension a name reaches at
    // most 211, below the 255 that many file systems allow. The empty case must be refused here
    // because front() and back() follow.
    if (name.empty() || name.size() > 200) throw ApiError(400, "a name has 1 to 200 bytes");
    if (name.front() == '.' || name.front() == ' ' || name.back() == ' ' || name.back() == '.') {
        throw ApiError(400, "a name neither starts with a dot or blank nor ends with one");
    }
    for (char c : name) {
        // Where char is signed, the bytes of non-ASCII UTF-8 letters are negative and would
        // compare below 0x20; the cast keeps such names allowed.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F ||
            std::string("/\\:*?\"<>|").find(c) != std::string::npos) {
            throw ApiError(400,
                           "a name holds none of / \\ : * ? \" < > | and no control characters");
        }
    }
    return name;
}

// The error_code form makes a missing path answer false instead of throwing, so it gets the same
// 409 as a folder or pipe. A failed read is turned into 409 too, as Serialised would report a
// plain ToolError as 500.
std::string ReadRegularFile(const std::string& path) {
    std::error_code error;
    // A pipe or device would stop the server at its first read.
    if (!std::filesystem::is_regular_file(std::filesystem::u8path(path), error)) {
        throw ApiError(409, path + ": not a regular file, or gone");
    }
    try {
        return ReadWholeFile(path);
    } catch (const ToolError& failure) {
        throw ApiError(409, failure.what());
    }
}

// Looks through nested arrays and dictionaries, so a number anywhere inside a value is enough.
bool HasNumber(const Value& value) {
    return value.IsNumber() || std::any_of(value.members.begin(), value.members.end(), HasNumber) ||
           std::any_of(value.entries.begin(), value.entries.end(),
                       [](const auto& entry) { return HasNumber(entry.second); });
}

Value SettingsValue(Session& session, KOVContainer settings) {
    const HostRef dict = session.Calls().Settings(settings);
    return ReadValue(dict.get());
}

// NotStoredAsTyped builds its findings with the same two members, so Edited can append them to
// this array.
Json FindingsJson(const std::vector<Finding>& findings) {
    Json array = Json::array();
    for (const Finding& f : findings) {
        array.push_back({{"Key", BytesAsUtf8(f.key)}, {"ErrorMsg", BytesAsUtf8(f.message)}});
    }
    return array;
}

// The changed top-level keys of a request as one settings dictionary.
Value ChangesOf(const SchemaInfo& schema, const Json& request) {
    const auto found = request.find("changes");
    // A request without "changes" counts as having none, which lets a setting be copied as it is.
    if (found == request.end()) return Value::Dict();
    if (!found->is_object()) throw ApiError(400, "\"changes\" is an object of keys and values");
    Value changes = Value::Dict();
    for (const auto& entry : found->items()) {
        // The trailer is shown to the page but cannot be changed through it; it is refused by name
        // along with whatever IsSettingsKey rejects.
        if (!IsSettingsKey(entry.key()) || entry.key() == kTrailerKey) {
            throw ApiError(400, "not a settings key that can be changed: " + entry.key());
        }
        try {
            changes.entries.emplace_back(entry.key(),
                                         PageValue(schema, entry.value(), entry.key()));
        } catch (const ToolError& failure) {
            throw ApiError(400, failure.what());
        }
    }
    return changes;
}

// Works on its own copy and replaces top-level values whole, without looking inside them: {A 1, B
// 2} with the changes {B 3, C 4} gives {A 1, B 3, C 4}.
Value WithChanges(Value settings, const Value& changes) {
    for (const auto& change : changes.entries) {
        Value* existing = settings.Find(change.first);
        if (existing != nullptr) {
            *existing = change.second;
        } else {
            settings.entries.push_back(change);
        }
    }
    return settings;
}

// The separator test keeps sibling folders apart: for the folder /u/Set, the path /u/Set/x
// matches, while /u/Settings/x has a "t" at that position and does not. The size test keeps that
// index in range. The folder must come without a trailing separator.
bool StartsWithFolder(const std::string& path, const std::string& folder) {
    return !folder.empty() && path.size() > folder.size() &&
           path.compare(0, folder.size(), folder) == 0 &&
           (path[folder.size()] == '/' || path[folder.size()] == '\\');
}

// Every type name a type's definition refers to: its member types, its keys'
// types and the members of its union.
std::vector<std::string> ReferencedTypes(const KeyInfo& info) {
    // Names may repeat here; SchemaJson skips those it has already described.
    std::vector<std::string> names;
    for (const auto& constraint : info.constraints) {
        const Value& value = constraint.second;
        if (constraint.first == "membertype" || constraint.first == "set") {
            if (value.IsString()) names.push_back(value.text);
            for (const Value& member : value.members) {
                if (member.IsString()) names.push_back(member.text);
            }
        } else if (constraint.first == "required" || constraint.first == "optional") {
            for (const auto& entry : value.entries) {
                if (entry.second.IsString()) names.push_back(entry.second.text);
            }
        }
    }
    return names;
}

}  // namespace

EditorApi::EditorApi(Session& session, const std::string& commandLineFile) : session_(session) {
    // Must be set before Refresh, which sorts every listed file into user or shared by this
    // folder.
    userFolder_ = session_.Calls().UserFolder();
    Refresh();
    if (commandLineFile.empty()) return;
    // Installed names are tried before paths, so a setting called "x" wins over a file "x" in the
    // current folder. An argument that is neither ends the command with an error.
    for (const auto& entry : known_) {
        if (entry.second.name == commandLineFile) {
            initialId_ = entry.first;
            return;
        }
    }
    std::error_code error;
    const auto path = std::filesystem::u8path(commandLineFile);
    if (!std::filesystem::is_regular_file(path, error)) {
        throw ToolError(commandLineFile +
                        ": neither a settings file nor an installed setting's name");
    }
    // The listed paths are matched as text, so a relative argument is made absolute first;
    // otherwise a file already listed could get a second identifier.
    const std::string absolute = std::filesystem::absolute(path, error).u8string();
    const auto listed = idsByPath_.find(absolute);
    if (listed != idsByPath_.end() && known_.count(listed->second) != 0) {
        initialId_ = listed->second;
        return;
    }
    initialId_ = IdOf(absolute);
    Known& known = known_[initialId_];
    known.path = absolute;
    known.name = path.stem().u8string();
    // This folder name is also a marker: Refresh carries over exactly the entries that have it, as
    // the component's list need not contain them.
    known.folder = "command line";
    known.readOnly = false;
}

template <typename Call>
ApiAnswer EditorApi::Serialised(Call call) {
    // std::mutex is not recursive, so an answer must not call another answer; work they share
    // belongs in the plain methods, which expect the lock to be held.
    const std::lock_guard<std::mutex> guard(lock_);
    try {
        return call();
    } catch (const ApiError& failure) {
        Json body = ErrorBody(failure.what());
        // Adds members such as "reason" or "findings" beside "error"; the default extra is an
        // empty object and adds nothing.
        body.update(failure.Extra());
        return {failure.Status(), body};
    } catch (const std::exception& failure) {
        return {500, ErrorBody(failure.what())};
    }
}

// A path keeps its identifier for the life of this object, because Refresh rebuilds known_ but
// leaves idsByPath_ alone. An identifier the page holds therefore stays good across refreshes
// while its file is listed.
std::string EditorApi::IdOf(const std::string& path) {
    auto found = idsByPath_.find(path);
    if (found != idsByPath_.end()) return found->second;
    std::string id = "s" + std::to_string(nextId_++);
    idsByPath_[path] = id;
    return id;
}

void EditorApi::Refresh() {
    const HostRef list = session_.Calls().List(nullptr);
    const Value entries = ReadValue(list.get());
    // The new map is built aside and moved in at the end, so an exception halfway leaves the
    // former entries in place.
    std::map<std::string, Known> known;
    for (const auto& entry : known_) {
        if (entry.second.folder == "command line") known.insert(entry);
    }
    for (const Value& entry : entries.members) {
        const Json fields = ListEntryToJson(entry);
        if (!fields.contains("FullFilePath") || !fields["FullFilePath"].is_string()) continue;
        Known item;
        // The type is tested first because value() with a std::string default throws when the
        // member is something else. A missing name becomes empty; only one that is not text falls
        // back to the path.
        item.path = fields["FullFilePath"].get<std::string>();
        item.name = fields.value("SettingsName", Json("")).is_string()
                        ? fields.value("SettingsName", std::string())
                        : item.path;
        item.readOnly = fields.value("ReadOnly", Json(0)) != Json(0);
        item.folder = StartsWithFolder(item.path, userFolder_) ? "user" : "shared";
        // The shared folder is the administrator's, whatever its permission bits say.
        if (item.folder == "shared") item.readOnly = true;
        // A command-line file that the list now contains has the same identifier, so the listed
        // entry replaces it and it does not appear twice.
        known[IdOf(item.path)] = item;
    }
    known_ = std::move(known);
}

// The reference points into known_, which the next Refresh replaces, so callers take a copy of
// what they need. Refreshing first means that a file no longer listed gives 404.
const EditorApi::Known& EditorApi::Lookup(const std::string& id) {
    Refresh();
    const auto found = known_.find(id);
    if (found == known_.end()) {
        throw ApiError(404, "no installed setting has the identifier " + BytesAsUtf8(id));
    }
    return found->second;
}

// The entry exists only after a successful Open or Save of this identifier; asking earlier gives
// 409.
const std::string& EditorApi::OpenedBytes(const std::string& id) {
    const auto found = opened_.find(id);
    if (found == opened_.end()) throw ApiError(409, "open the setting before changing it");
    return found->second;
}

// The keys of the standard schema with their sections and their defaults in
// the page's form, and the definition of every type they reach, so that the
// page can draw a control for any member of an array or dictionary.
Json EditorApi::SchemaJson() {
    // Built on the first Open and kept. It is stored only once complete, so a failure on the way
    // is tried again next time.
    if (!schemaJson_) {
        const SchemaInfo& schema = session_.Schema();
        Json keys = Json::array();
        std::vector<std::string> pending;
        for (const auto& entry : schema.SettingsKeys()) {
            const KeyInfo info = schema.Describe(entry.first);
            Json key = SchemaKeyJson(info);
            key["group"] = GroupOfKey(entry.first);
            if (info.defaultValue != nullptr) {
                // Replaces the default that SchemaKeyJson wrote with the form the page edits.
                key["default"] = PageJson(schema, *info.defaultValue, entry.first);
            }
            keys.push_back(key);
            pending.push_back(info.type);
        }
        Json types = Json::object();
        // A work list instead of recursion: each type adds the types it refers to, and those
        // already described are skipped. A type that contains itself is thus described once and
        // the loop ends.
        while (!pending.empty()) {
            const std::string name = pending.back();
            pending.pop_back();
            if (types.contains(name)) continue;
            const KeyInfo info = schema.DescribeType(name);
            Json type = SchemaKeyJson(info);
            type.erase("key");
            type["text"] = TakesText(schema, info);
            types[BytesAsUtf8(name)] = type;
            for (const std::string& referenced : ReferencedTypes(info))
                pending.push_back(referenced);
        }
        Json groups = Json::array();
        for (const KeyGroup& group : KeyGroups()) {
            groups.push_back({{"id", group.id}, {"title", group.title}});
        }
        schemaJson_ = Json{{"keys", keys}, {"types", types}, {"groups", groups}};
    }
    return *schemaJson_;
}

Json EditorApi::KnownJson(const std::string& id, const Known& known) const {
    return Json{{"id", id},
                {"name", BytesAsUtf8(known.name)},
                {"path", BytesAsUtf8(known.path)},
                {"folder", known.folder},
                {"readOnly", known.readOnly}};
}

// A working object of the bytes with the request's changes merged by the
// component; findings are those of the merge (the object keeps the changes
// only when there are none).
HostRef EditorApi::Edited(const std::string& bytes, const Json& request, Json* findings) {
    // Always starts from the given bytes and makes a fresh object, so neither the remembered bytes
    // nor the file is touched, whatever the changes are.
    const std::string schema = session_.StandardSchema();
    HostRef working;
    try {
        working = session_.Calls().FromText(bytes, schema);
    } catch (const ToolError& failure) {
        throw ApiError(409, std::string("the file does not read as settings: ") + failure.what());
    }
    const Value changes = ChangesOf(session_.Schema(), request);
    const HostRef merge = MakeHostValue(changes);
    *findings = FindingsJson(session_.Calls().Merge(working.get(), merge.get()));
    // Appended to the merge's findings, so the callers' one test for an empty list covers both
    // kinds.
    for (const Json& finding : NotStoredAsTyped(changes)) findings->push_back(finding);
    return working;
}

// The writer gives numbers single precision and at most five decimals, so a
// value may not read back as it was typed: a finding at each key path where
// the changes, written and read again, differ from what the page sent.
Json EditorApi::NotStoredAsTyped(const Value& changes) {
    Json findings = Json::array();
    if (changes.entries.empty()) return findings;
    const std::string schema = session_.StandardSchema();
    const HostRef dict = MakeHostValue(changes);
    const HostRef written = session_.Calls().FromDict(dict.get(), schema);
    std::string text;
    try {
        text = session_.Calls().JobOptionsText(written.get());
    } catch (const ToolError&) {
        return findings;  // what cannot be written at all is the component's finding
    }
    const HostRef reread = session_.Calls().FromText(text, schema);
    const Value back = SettingsValue(session_, reread.get());
    // Each difference is one key path whose value did not survive the round trip. A typed
    // 0.1234567 has seven decimals and cannot come back equal, so its path gets a finding, while
    // 0.5 returns unchanged and gets none.
    for (const Difference& difference : DiffSettings(changes, back)) {
        // The writer adds an empty page-device block, read back as a trailer.
        if (difference.change == Difference::Change::Added) continue;
        std::string message = "cannot be stored as typed: it would read back as " +
                              (difference.change == Difference::Change::Removed
                                   ? std::string("nothing")
                                   : JoboptionsText(difference.newValue));
        // The explanation about precision is added only when the typed value holds a number; for
        // text it would mislead.
        if (HasNumber(difference.oldValue)) {
            message += " (numbers are stored in single precision with at most five decimals)";
        }
        findings.push_back(
            {{"Key", BytesAsUtf8(difference.key)}, {"ErrorMsg", BytesAsUtf8(message)}});
    }
    return findings;
}

ApiAnswer EditorApi::Catalogue() {
    return Serialised([&] {
        Refresh();
        // Listed a second time because known_ keeps only a few fields of each entry, while the
        // page is sent all of them.
        const HostRef list = session_.Calls().List(nullptr);
        const Value entries = ReadValue(list.get());
        Json out = Json::array();
        for (const Value& entry : entries.members) {
            Json fields = ListEntryToJson(entry);
            if (!fields.contains("FullFilePath") || !fields["FullFilePath"].is_string()) continue;
            const std::string id = IdOf(fields["FullFilePath"].get<std::string>());
            const auto known = known_.find(id);
            // An entry that appeared between the two listings has no place in known_ yet; it is
            // left out until the next request.
            if (known == known_.end()) continue;
            fields["id"] = id;
            fields["folder"] = known->second.folder;
            out.push_back(fields);
        }
        // Files given on the command line and not listed are added under the same field names, so
        // the page can treat all entries alike.
        for (const auto& entry : known_) {
            if (entry.second.folder == "command line") {
                Json fields = KnownJson(entry.first, entry.second);
                fields["SettingsName"] = fields["name"];
                fields["FullFilePath"] = fields["path"];
                fields["ReadOnly"] = 0;
                out.push_back(fields);
            }
        }
        return ApiAnswer{200, Json{{"entries", out},
                                   {"userFolder", BytesAsUtf8(userFolder_)},
                                   {"initial", initialId_}}};
    });
}

ApiAnswer EditorApi::Open(const std::string& id) {
    return Serialised([&] {
        const Known known = Lookup(id);
        // Taken before the bytes are read: if the file is replaced in between, the remembered
        // identity is the former one, and a later Save refuses rather than overwriting the
        // replacement.
        const std::string file = FileIdentity(known.path);
        const std::string bytes = ReadRegularFile(known.path);
        HostRef settings;
        try {
            settings = session_.Calls().FromText(bytes, session_.StandardSchema());
        } catch (const ToolError& failure) {
            throw ApiError(409, known.path + ": " + failure.what());
        }
        const Value value = SettingsValue(session_, settings.get());
        const Json findings = FindingsJson(session_.Calls().Validate(settings.get()));
        // Reached only when the bytes read as settings, so a failed Open keeps what an earlier one
        // remembered. Findings do not stop a file from being opened.
        opened_[id] = bytes;
        openedFile_[id] = file;

        const Json schema = SchemaJson();
        Json undeclared = Json::array();
        for (const auto& entry : value.entries) {
            // The trailer is left out of the undeclared keys because it is sent separately below,
            // as null when there is none.
            if (entry.first == kTrailerKey) continue;
            bool declared = false;
            for (const Json& key : schema["keys"]) {
                declared |= key["key"] == BytesAsUtf8(entry.first);
            }
            if (!declared) undeclared.push_back(BytesAsUtf8(entry.first));
        }
        Json out = KnownJson(id, known);
        out["settings"] = PageJson(session_.Schema(), value, "");
        out["findings"] = findings;
        out["schema"] = schema["keys"];
        out["types"] = schema["types"];
        out["groups"] = schema["groups"];
        out["undeclared"] = undeclared;
        const Value* trailer = value.Find(kTrailerKey);
        out["trailer"] = trailer != nullptr ? ToJson(*trailer) : Json();
        return ApiAnswer{200, out};
    });
}

ApiAnswer EditorApi::Validate(const std::string& body) {
    return Serialised([&] {
        const Json request = ParseBody(body);
        const std::string id = StringField(request, "id");
        // Called for its check alone: an unknown identifier answers 404 before anything else is
        // looked at.
        Lookup(id);
        // The result is dropped, as Edited converts the changes again. Running it here makes a
        // malformed change answer 400 before a setting that was not opened answers 409.
        ChangesOf(session_.Schema(), request);
        Json findings;
        const HostRef working = Edited(OpenedBytes(id), request, &findings);
        return ApiAnswer{200, Json{{"findings", findings}}};
    });
}

ApiAnswer EditorApi::Diff(const std::string& body) {
    return Serialised([&] {
        const Json request = ParseBody(body);
        const std::string id = StringField(request, "id");
        const Known known = Lookup(id);
        const std::string schema = session_.StandardSchema();
        const HostRef opened = session_.Calls().FromText(OpenedBytes(id), schema);
        // The changes are laid over the opened settings here rather than merged by the component,
        // so the comparison also shows changes that would have findings.
        const Value edited = WithChanges(SettingsValue(session_, opened.get()),
                                         ChangesOf(session_.Schema(), request));

        const std::string against = request.value("against", std::string("disk"));
        // "disk", also the default, compares with the present content of the same file; any other
        // text is taken as the identifier of another setting.
        const std::string otherPath = against == "disk" ? known.path : Lookup(against).path;
        HostRef other;
        try {
            other = session_.Calls().FromText(ReadRegularFile(otherPath), schema);
        } catch (const ApiError&) {
            // ApiError derives from ToolError, so without this handler the next one would catch it
            // and put the path in front a second time.
            throw;
        } catch (const ToolError& failure) {
            throw ApiError(409, otherPath + ": " + failure.what());
        }
        const Value base = SettingsValue(session_, other.get());
        return ApiAnswer{200, Json{{"against", against},
                                   {"differences", DifferencesJson(DiffSettings(base, edited))}}};
    });
}

ApiAnswer EditorApi::Save(const std::string& body) {
    return Serialised([&] {
        const Json request = ParseBody(body);
        const std::string id = StringField(request, "id");
        const Known known = Lookup(id);
        // Read-only settings are turned away before the lock is tried; the reason lets the page
        // offer a copy instead.
        if (known.readOnly) {
            throw ApiError(403,
                           known.path + " is read-only: save the changes as a copy in your folder",
                           Json{{"reason", "read-only"}});
        }
        ChangesOf(session_.Schema(), request);
        // Both the text compared with the disk and the base the changes are merged into, so what
        // is saved is exactly what was opened plus the changes.
        const std::string opened = OpenedBytes(id);
        // The lock of every run that changes a settings file, taken without
        // waiting: a file another run is changing is reported instead.
        FileLock lock;
        std::string reason;
        // The lock lasts to the end of this answer, covering the comparison with the disk, the
        // write and the reading back.
        switch (lock.TryAcquire(known.path, &reason)) {
            case FileLock::Attempt::Locked:
                break;
            case FileLock::Attempt::NotRegular:
                throw ApiError(409, known.path + ": not a regular file");
            case FileLock::Attempt::Busy:
                throw ApiError(409,
                               known.path +
                                   " is being changed by another run; nothing was saved, "
                                   "try again in a moment",
                               Json{{"reason", "locked"}});
            case FileLock::Attempt::Failed:
                throw ApiError(409, known.path + ": " + reason);
        }
        // Bytes alike are not enough: a file put in the path's place (a link
        // to a file elsewhere, say) is not the file that was opened.
        if (FileIdentity(known.path) != openedFile_[id] || ReadRegularFile(known.path) != opened) {
            throw ApiError(409,
                           known.path +
                               " was changed on disk since it was opened; nothing was "
                               "saved: reload it, or save your changes as a copy",
                           Json{{"reason", "changed"}});
        }
        Json findings;
        const HostRef working = Edited(opened, request, &findings);
        // Merge findings and values that would not be stored as typed both stop the save; nothing
        // has been written at this point.
        if (!findings.empty()) {
            throw ApiError(422, "the changes have findings; nothing was saved",
                           Json{{"findings", findings}});
        }
        WriteSettings(working.get(), known.path);
        // The write puts a new file in the path's place, so identity and bytes are taken afresh.
        // Without this the next Save would take its own result for a change made by someone else.
        openedFile_[id] = FileIdentity(known.path);
        opened_[id] = ReadRegularFile(known.path);
        return ApiAnswer{200, Json{{"saved", BytesAsUtf8(known.path)}, {"id", id}}};
    });
}

// The file always lands directly in the user's folder, since a checked name holds no separator.
std::string EditorApi::UserFilePath(const Json& request) {
    const std::string name = CheckedFileName(StringField(request, "name"));
    return userFolder_ + PathSeparator() + name + kExtension;
}

// Writes the settings into a file that must not exist yet; the name is taken
// first, so that a file made meanwhile under it is never replaced.
void EditorApi::WriteNewFile(const std::string& path, KOVContainer settings) {
    // An empty answer means that the file was created; any other text is the reason it was not.
    const std::string taken = CreateNewFile(path);
    if (!taken.empty()) {
        throw ApiError(409, path + ": " + taken + "; nothing was written, choose another name",
                       Json{{"reason", "exists"}});
    }
    try {
        WriteSettings(settings, path);
    } catch (...) {
        // Removes the file that was made to take the name, so that another attempt can use it; the
        // original exception then goes on with its status.
        RemoveFileQuietly(path);
        throw;
    }
}

// The component writes a new file beside the old one and puts it in place
// only when every byte is written, so a failed write leaves the file as it
// was; its report says only "Error", the reason is looked for here.
void EditorApi::WriteSettings(KOVContainer settings, const std::string& path) {
    try {
        session_.Calls().Write(settings, path);
    } catch (const ToolError& failure) {
        throw ApiError(500,
                       path + ": " + WithWriteReason(path, failure.what()) +
                           "; nothing was written, the file is as it was",
                       Json{{"reason", "write"}});
    }
}

ApiAnswer EditorApi::Copy(const std::string& body) {
    return Serialised([&] {
        const Json request = ParseBody(body);
        const std::string id = StringField(request, "id");
        const Known known = Lookup(id);
        const std::string path = UserFilePath(request);
        const auto opened = opened_.find(id);
        // Unlike Save, this works without an earlier Open. For an opened setting it uses the
        // remembered bytes, so changes can still be kept as a copy when the file has since changed
        // on disk or is read-only.
        const std::string bytes =
            opened != opened_.end() ? opened->second : ReadRegularFile(known.path);
        Json findings;
        const HostRef working = Edited(bytes, request, &findings);
        if (!findings.empty()) {
            throw ApiError(422, "the changes have findings; nothing was written",
                           Json{{"findings", findings}});
        }
        WriteNewFile(path, working.get());
        // Brings the new file into known_, so that the identifier returned can be used at once.
        Refresh();
        return ApiAnswer{201, Json{{"id", IdOf(path)}, {"path", BytesAsUtf8(path)}}};
    });
}

ApiAnswer EditorApi::New(const std::string& body) {
    return Serialised([&] {
        const Json request = ParseBody(body);
        const std::string path = UserFilePath(request);
        const SchemaInfo& schema = session_.Schema();
        const HostRef dict = MakeHostValue(schema.Defaults());
        const HostRef settings = session_.Calls().FromDict(dict.get(), session_.StandardSchema());
        const std::vector<Finding> findings = session_.Calls().Validate(settings.get());
        // Checked before the name is taken, so defaults that do not validate leave no file behind.
        // The status is 500 because nothing in the request caused it.
        if (!findings.empty()) {
            throw ApiError(500, "the default settings do not validate: " + findings.front().key +
                                    " " + findings.front().message);
        }
        WriteNewFile(path, settings.get());
        Refresh();
        return ApiAnswer{201, Json{{"id", IdOf(path)}, {"path", BytesAsUtf8(path)}}};
    });
}

}  // namespace pdfsettings_tool
