// set: keys merged into a settings file through the component, which
// validates the merged settings and keeps them only when they are valid.
#include <iostream>
#include <memory>
#include <optional>

#include "base/tool_error.h"
#include "base/unicode.h"
#include "commands/command_support.h"
#include "commands/commands.h"
#include "host/host_api.h"
#include "host/host_values.h"
#include "io/output.h"
#include "settings/settings_edit.h"
#include "settings/typed_value.h"
#include "values/value_parse.h"
#include "values/value_text.h"

namespace pdfsettings_tool {
namespace {

struct SetOptions {
    std::string file;
    std::vector<std::string> assignments;
    std::string out;
    bool force = false;       // keys the standard schema does not declare
    std::string trailerFile;  // the text after the settings, on purpose
};

// The entry the reader makes of what follows the settings, of a type of its own name.
constexpr const char* kTrailerKey = "TarvekData";

struct Assignment {
    std::string argument;         // as given, for messages
    std::vector<PathStep> steps;  // the key path
    Value value;                  // as typed
};

Assignment ParseAssignment(const std::string& argument, const SchemaInfo& schema, bool force) {
    const size_t equals = argument.find('=');
    if (equals == std::string::npos || equals == 0) {
        throw ToolError("not KEY=VALUE: " + argument);
    }
    Assignment assignment;
    assignment.argument = argument;
    const std::string key = argument.substr(0, equals);
    assignment.steps = ParseKeyPath(key);
    RefuseTrailerKey(assignment.steps, argument);
    std::optional<KeyInfo> info;
    try {
        info = schema.Describe(key);
    } catch (const ToolError& error) {
        if (!force) throw ToolError(argument + ": " + error.what() + "; --force sets it anyway");
    }
    const std::string text = argument.substr(equals + 1);
    try {
        if (info) {
            if (std::optional<Value> typed = SchemaTypedValue(schema, *info, text)) {
                assignment.value = std::move(*typed);
                return assignment;
            }
        }
    } catch (const ToolError& error) {
        throw ToolError(argument + ": " + error.what());
    }
    try {
        ParsedValue parsed = ParseValueText(text);
        for (const std::string& note : parsed.notes) {
            std::cerr << "pdfsettings: " << Printable(argument) << ": " << Printable(note) << "\n";
        }
        assignment.value = std::move(parsed.value);
    } catch (const ValueSyntaxError& error) {
        throw ToolError(argument + ": " + error.what() + " (at byte " +
                        std::to_string(equals + 1 + error.Offset() + 1) + " of the argument)");
    }
    return assignment;
}

bool HoldsNumber(const Value& value) {
    if (value.IsNumber()) return true;
    for (const Value& member : value.members) {
        if (HoldsNumber(member)) return true;
    }
    for (const auto& entry : value.entries) {
        if (HoldsNumber(entry.second)) return true;
    }
    return false;
}

// Writes the value under its key as the component will, reads the text back
// and refuses a value that would not come back as it was typed: the writer
// gives numbers single precision and at most five decimals (one or two for
// the keys with a format of their own), and writes strings and names byte for
// byte without escaping them.
void CheckStoredAsTyped(Session& session, const std::string& schema, const Assignment& assignment) {
    // The nearest key decides the number format; an array member is written inside its array.
    std::string key;
    for (const PathStep& step : assignment.steps) {
        if (!step.IsMember()) key = step.key;
    }
    const Value written =
        assignment.steps.back().IsMember() ? Value::Array({assignment.value}) : assignment.value;
    const HostRef dict = MakeHostValue(Value::Dict({{key, written}}));
    const HostRef settings = session.Calls().FromDict(dict.get(), schema);
    Value stored;
    try {
        const std::string text = session.Calls().JobOptionsText(settings.get());
        const HostRef reread = session.Calls().FromText(text, schema);
        const HostRef readDict = session.Calls().Settings(reread.get());
        stored = ReadValue(readDict.get());
    } catch (const ToolError& error) {
        // The writer refuses it, or the text it writes does not read.
        throw ToolError(assignment.argument + ": cannot be stored as typed (" + error.what() + ")");
    }
    const Value* back = stored.Find(key);
    if (back != nullptr && *back == written) return;
    if (back != nullptr && assignment.steps.back().IsMember() && back->IsArray() &&
        back->members.size() == 1) {
        back = &back->members[0];
    }
    std::string reason = assignment.argument +
                         ": cannot be stored as typed: it would read back as " +
                         (back != nullptr ? JoboptionsText(*back) : std::string("nothing"));
    if (HoldsNumber(assignment.value)) {
        reason += " (numbers are stored in single precision with at most five decimals)";
    }
    throw ToolError(reason);
}

// The trailer given on purpose: the bytes of a file, as the reader would
// hold them after the settings.
Assignment TrailerAssignment(const std::string& path) {
    Assignment assignment;
    assignment.argument = "--trailer " + path;
    const std::string bytes = ReadWholeFile(path);
    if (bytes.empty()) {
        throw ToolError(assignment.argument +
                        ": an empty trailer is no trailer: it reads back as none");
    }
    assignment.steps = {{kTrailerKey, 0}};
    assignment.value = Value::BinData(kTrailerKey, bytes);
    return assignment;
}

int RunSet(Session& session, const SetOptions& options) {
    const std::string schemaText = session.StandardSchema();
    const SchemaInfo schema = session.Schema();
    std::vector<Assignment> assignments;
    for (const std::string& argument : options.assignments) {
        assignments.push_back(ParseAssignment(argument, schema, options.force));
        CheckStoredAsTyped(session, schemaText, assignments.back());
    }
    if (!options.trailerFile.empty()) {
        assignments.push_back(TrailerAssignment(options.trailerFile));
        CheckStoredAsTyped(session, schemaText, assignments.back());
    }
    // A settings name from `list` names the file to change.
    const std::string file = session.Resolve(options.file);
    FileLock lock;
    const HostRef settings = session.OpenForChange(file, schemaText, lock, options.out.empty());
    const HostRef currentDict = session.Calls().Settings(settings.get());
    const Value current = ReadValue(currentDict.get());
    // Each top-level key that changes, as a whole: the component merges top-level keys.
    Value changed = Value::Dict();
    for (const Assignment& assignment : assignments) {
        const std::string& top = assignment.steps.front().key;
        if (changed.Find(top) == nullptr) {
            const Value* now = current.Find(top);
            if (now != nullptr) changed.entries.emplace_back(top, *now);
        }
        try {
            AssignAt(changed, assignment.steps, assignment.value);
        } catch (const ToolError& error) {
            throw ToolError(assignment.argument + ": " + error.what());
        }
    }
    const HostRef merge = MakeHostValue(changed);
    const std::vector<Finding> findings = session.Calls().Merge(settings.get(), merge.get());
    return WriteWhenValid(session, settings.get(), findings, file, options.out);
}

}  // namespace

Command AddSetCommand(CLI::App& app) {
    auto options = std::make_shared<SetOptions>();
    auto* command = app.add_subcommand(
        "set", "Merge KEY=VALUE pairs into a file, validate, and write only when valid");
    command->add_option("FILE", options->file, "The settings file (written back unless -o)")
        ->required();
    command->add_option("KEY=VALUE", options->assignments,
                        "A key path as show prints it (ColorImageDict.QFactor, "
                        "OtherNamespaces[0].MetricUnit) and one joboptions value: "
                        "/Name, (text), <hex>, a number, true, false, [ ... ], << ... >>");
    command->add_option("-o,--output", options->out, "Write to OUT instead (- for standard output)")
        ->option_text("OUT");
    command->add_flag("--force", options->force,
                      "Set keys that the standard schema does not declare");
    command
        ->add_option("--trailer", options->trailerFile,
                     "Put the bytes of PATH after the settings (the page-device block): "
                     "PostScript that the interpreter runs, written as it is")
        ->option_text("PATH");
    // A usage error, answered before anything is read or loaded.
    command->callback([options] {
        if (options->assignments.empty() && options->trailerFile.empty()) {
            throw CLI::ValidationError("KEY=VALUE is required");
        }
    });
    return {command, [options](Session& session) { return RunSet(session, *options); }};
}

}  // namespace pdfsettings_tool
