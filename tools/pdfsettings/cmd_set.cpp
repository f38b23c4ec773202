// set: keys merged into a settings file through the component, which
// validates the merged settings and keeps them only when they are valid.
#include <iostream>

#include "commands.h"
#include "host_api.h"
#include "host_values.h"
#include "output.h"
#include "tool_error.h"
#include "unicode.h"
#include "value_parse.h"
#include "value_text.h"

namespace pdfsettings_tool {
namespace {

// The entry after the settings dictionary: the reader puts there whatever
// follows it, and the writer writes it back as PostScript that runs.
constexpr const char* kTrailerKey = "TarvekData";

struct Assignment {
    std::string argument;           // as given, for messages
    std::vector<std::string> path;  // key names, outermost first
    Value value;                    // as typed
};

bool IsKeyName(const std::string& name) {
    if (name.empty() || name.size() > 255) return false;
    for (char c : name) {
        if (std::string("()<>[]{}/% \t\r\n\f").find(c) != std::string::npos || c == '\0') {
            return false;
        }
    }
    return true;
}

Assignment ParseAssignment(const std::string& argument) {
    const size_t equals = argument.find('=');
    if (equals == std::string::npos || equals == 0) {
        throw ToolError("not KEY=VALUE: " + Printable(argument));
    }
    Assignment assignment;
    assignment.argument = argument;
    const std::string key = argument.substr(0, equals);
    size_t start = 0;
    for (;;) {
        const size_t dot = key.find('.', start);
        assignment.path.push_back(key.substr(start, dot - start));
        if (!IsKeyName(assignment.path.back())) throw ToolError("not a key: " + Printable(key));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (assignment.path.size() == 1 && assignment.path[0] == kTrailerKey) {
        throw ToolError(Printable(argument) + ": " + kTrailerKey +
                        " is not a setting: it holds the PostScript written after the settings, "
                        "which the interpreter runs, so set does not write it");
    }
    try {
        ParsedValue parsed = ParseValueText(argument.substr(equals + 1));
        for (const std::string& note : parsed.notes) {
            std::cerr << "pdfsettings: " << Printable(argument) << ": " << Printable(note) << "\n";
        }
        assignment.value = std::move(parsed.value);
    } catch (const ValueSyntaxError& error) {
        throw ToolError(Printable(argument) + ": " + Printable(error.what()) + " (at byte " +
                        std::to_string(equals + 1 + error.Offset() + 1) + " of the argument)");
    }
    return assignment;
}

// The dictionary at the end of the path inside the merge dictionary: a
// copy of the current settings' dictionary there, or a new one.
KOVContainer DictionaryAt(KOVContainer merge, KOVContainer current,
                          const std::vector<std::string>& path) {
    const HostApi& h = Host();
    KOVContainer node = merge;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const Atom key(path[i]);
        KOVContainer child = h.get(node, key.get());
        if (child == nullptr) {
            // Below the top level the merge dictionary already holds a deep copy.
            KOVContainer existing = i == 0 ? h.get(current, key.get()) : nullptr;
            if (existing != nullptr && h.isDict(existing) == 0) {
                throw ToolError(Printable(path[0]) + " is not a dictionary");
            }
            const HostRef made = existing != nullptr ? CloneHostValue(existing)
                                                     : HostRef::Hold(h.newDict(), "out of memory");
            h.put(node, key.get(), made.get());
            child = made.get();
        } else if (h.isDict(child) == 0) {
            std::string prefix;
            for (size_t j = 0; j <= i; ++j) prefix += (j > 0 ? "." : "") + path[j];
            throw ToolError(Printable(prefix) + " is not a dictionary");
        }
        node = child;
    }
    return node;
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
    const std::string& key = assignment.path.back();
    const HostRef dict = MakeHostValue(Value::Dict({{key, assignment.value}}));
    const HostRef settings = session.Calls().FromDict(dict.get(), schema);
    const std::string text = session.Calls().JobOptionsText(settings.get());
    const std::string argument = Printable(assignment.argument);
    Value stored;
    try {
        const HostRef reread = session.Calls().FromText(text, schema);
        const HostRef readDict = session.Calls().Settings(reread.get());
        stored = ReadValue(readDict.get());
    } catch (const ToolError& error) {
        throw ToolError(argument + ": cannot be stored as typed: the text written for it does " +
                        "not read back (" + error.what() + ")");
    }
    const Value* back = stored.Find(key);
    if (back != nullptr && *back == assignment.value) return;
    std::string reason = argument + ": cannot be stored as typed: it would read back as " +
                         (back != nullptr ? JoboptionsText(*back) : std::string("nothing"));
    if (HoldsNumber(assignment.value)) {
        reason += " (numbers are stored in single precision with at most five decimals)";
    }
    throw ToolError(reason);
}

}  // namespace

int RunSet(Session& session, const SetOptions& options) {
    const std::string schema = session.StandardSchema();
    std::vector<Assignment> assignments;
    for (const std::string& argument : options.assignments) {
        assignments.push_back(ParseAssignment(argument));
        CheckStoredAsTyped(session, schema, assignments.back());
    }
    FileLock lock;
    const HostRef settings = session.OpenForChange(options.file, schema, lock);
    const HostRef current = session.Calls().Settings(settings.get());
    const HostRef merge = HostRef::Hold(Host().newDict(), "out of memory");
    for (const Assignment& assignment : assignments) {
        const HostRef value = MakeHostValue(assignment.value);
        KOVContainer target = DictionaryAt(merge.get(), current.get(), assignment.path);
        const Atom key(assignment.path.back());
        Host().put(target, key.get(), value.get());
    }
    const std::vector<Finding> findings = session.Calls().Merge(settings.get(), merge.get());
    if (!findings.empty()) {
        const Palette palette = Palette::ForStandardOutput();
        for (const Finding& f : findings) {
            std::cout << Printable(options.file) << ": " << palette.Red(Printable(f.key)) << ": "
                      << Printable(f.message) << "\n";
        }
        return 1;
    }
    Emit(session, settings.get(),
         options.out.empty() && options.file != "-" ? options.file : options.out);
    return 0;
}

}  // namespace pdfsettings_tool
