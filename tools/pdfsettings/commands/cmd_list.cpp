// list: the installed settings files, as a table, names or JSON.
#include <algorithm>
#include <cctype>
#include <iostream>
#include <memory>
#include <optional>

#include "base/unicode.h"
#include "commands/commands.h"
#include "host/host_values.h"
#include "io/output.h"
#include "values/file_time.h"
#include "values/value_json.h"
#include "values/value_text.h"

namespace pdfsettings_tool {
namespace {

// A missing entry gives an empty cell instead of an error. Unicode strings are shown as bare
// readable text; other kinds keep their joboptions notation.
std::string PlainText(const Value* value) {
    if (value == nullptr) return "";
    if (value->kind == Value::Kind::UnicodeString) return Printable(Utf16ToUtf8(value->units));
    return JoboptionsText(*value);
}

// A time that cannot be converted is shown in its joboptions notation, so the cell does not look
// as if the date were missing.
std::string ModifiedText(const Value* value) {
    if (value == nullptr || value->kind != Value::Kind::BinData) return "";
    const auto iso = FileTimeToIso(value->text);
    return iso ? *iso : JoboptionsText(*value);
}

// "hidden in Webbery, Linbrook; shown in Folion"
std::string ShowHideText(const Value* rows) {
    if (rows == nullptr || !rows->IsDict()) return "";
    std::string hidden;
    std::string shown;
    for (const auto& row : rows->entries) {
        // A numeric 0 means hidden; everything else, a value that is no number included, counts as
        // shown. With Webbery 0, Folion 1 and Linbrook 0, hidden becomes "Webbery, Linbrook" and
        // shown becomes "Folion".
        std::string& list = row.second.IsNumber() && row.second.number == 0 ? hidden : shown;
        list += (list.empty() ? "" : ", ") + Printable(row.first);
    }
    std::string out;
    if (!hidden.empty()) out = "hidden in " + hidden;
    // The semicolon is added only when a hidden part precedes it, so either part can stand alone.
    if (!shown.empty()) out += (out.empty() ? "" : "; ") + std::string("shown in ") + shown;
    return out;
}

struct ListOptions {
    bool json = false;
    bool names = false;  // only the names, one a line
    // Optional, so that an empty SUBKEY given on the command line stays distinct from the option
    // not being given.
    std::optional<std::string> overrides;
};

int RunList(Session& session, const ListOptions& options) {
    // A null pointer stands for no --overrides. Otherwise it points into options, which outlives
    // the call.
    const HostRef list = session.Calls().List(options.overrides ? &*options.overrides : nullptr);
    const Value entries = ReadValue(list.get());
    // Entries keep the order in which List gave them, and an empty list is written as an empty
    // array.
    if (options.json) {
        Json array = Json::array();
        for (const Value& entry : entries.members) array.push_back(ListEntryToJson(entry));
        std::cout << JsonText(array);
        return 0;
    }
    // Tested before the check for an empty list: with nothing installed, --names prints nothing,
    // as a script would take the sentence below for a settings name.
    if (options.names) {
        for (const Value& entry : entries.members) {
            std::cout << PlainText(entry.Find("SettingsName")) << "\n";
        }
        return 0;
    }
    if (entries.members.empty()) {
        std::cout << "no settings files installed\n";
        return 0;
    }
    // People get the entries by name, then path, whatever order the folders give.
    std::vector<const Value*> sorted;
    // Pointers into entries.members, valid because entries is const and lives until the function
    // returns.
    for (const Value& entry : entries.members) sorted.push_back(&entry);
    const auto sortKey = [](const Value* entry) {
        std::string name = PlainText(entry->Find("SettingsName"));
        // Lower case makes "draft" and "Draft" equal, so that their paths decide the order. The
        // cast is needed because std::tolower is undefined for negative char values, which bytes
        // of UTF-8 text can be.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return std::make_pair(name, PlainText(entry->Find("FullFilePath")));
    };
    // Stable, so entries equal in both name and path stay in the order List gave. The keys are
    // built anew for each comparison.
    std::stable_sort(sorted.begin(), sorted.end(), [&sortKey](const Value* a, const Value* b) {
        return sortKey(a) < sortKey(b);
    });
    // The headings are an ordinary first row, so they pass through AlignedRows with the data.
    // Every row pushed below must have its five cells in this order.
    std::vector<std::vector<std::string>> rows = {
        {"NAME", "ACCESS", "MODIFIED (UTC)", "PATH", "SHOW/HIDE"}};
    for (const Value* listed : sorted) {
        const Value& entry = *listed;
        const Value* readOnly = entry.Find("ReadOnly");
        // An entry is read-only just when ReadOnly is a nonzero number; a missing or non-numeric
        // one is shown as writable.
        rows.push_back({PlainText(entry.Find("SettingsName")),
                        readOnly != nullptr && readOnly->IsNumber() && readOnly->number != 0
                            ? "read-only"
                            : "writable",
                        ModifiedText(entry.Find("ModDate")), PlainText(entry.Find("FullFilePath")),
                        ShowHideText(entry.Find("ShowHide"))});
    }
    std::cout << AlignedRows(rows);
    return 0;
}

}  // namespace

Command AddListCommand(CLI::App& app) {
    // Parsing fills these fields after this function has returned; the lambda's copy of the
    // pointer keeps them alive.
    auto options = std::make_shared<ListOptions>();
    auto* command = app.add_subcommand("list", "List the installed settings files");
    auto* json = command->add_flag("--json", options->json, "Write the entries as JSON");
    // RunList tests json first, so without this exclusion --names would be silently ignored beside
    // --json.
    command
        ->add_flag("--names", options->names,
                   "Print only the settings names, one a line (for scripts and completion)")
        ->excludes(json);
    command
        ->add_option("--overrides", options->overrides,
                     "The administrator's subkey of settings-name overrides")
        ->option_text("SUBKEY");
    return {command, [options](Session& session) { return RunList(session, *options); }};
}

}  // namespace pdfsettings_tool
