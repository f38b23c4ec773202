// set: keys merged into a settings file through the component, which
// validates the merged settings and keeps them only when they are valid.
#include <iostream>

#include "commands.h"
#include "host_api.h"
#include "host_values.h"
#include "output.h"
#include "tool_error.h"

namespace pdfsettings_tool {
namespace {

struct Assignment {
    std::vector<std::string> path;  // key names, outermost first
    std::string value;              // one joboptions value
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
        throw ToolError("not KEY=VALUE: " + argument);
    }
    Assignment assignment;
    const std::string key = argument.substr(0, equals);
    size_t start = 0;
    for (;;) {
        const size_t dot = key.find('.', start);
        assignment.path.push_back(key.substr(start, dot - start));
        if (!IsKeyName(assignment.path.back())) throw ToolError("not a key: " + key);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    assignment.value = argument.substr(equals + 1);
    return assignment;
}

// The value read by the component's own joboptions reader, from a
// parameter dictionary that holds nothing else.
HostRef ReadJoboptionsValue(Session& session, const std::string& value, const std::string& schema) {
    const std::string text = "<< /V " + value + "\r\n>> settarvekparams\r\n";
    const HostRef settings = session.Calls().FromText(text, schema);
    const HostRef dict = session.Calls().Settings(settings.get());
    const Value read = ReadValue(dict.get());
    if (read.entries.size() != 1 || read.entries[0].first != "V") {
        throw ToolError("not one joboptions value: " + value);
    }
    const Atom key("V");
    return HostRef::Hold(Host().get(dict.get(), key.get()), "the component lost the value");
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
                throw ToolError(path[0] + " is not a dictionary");
            }
            const HostRef made = existing != nullptr ? CloneHostValue(existing)
                                                     : HostRef::Hold(h.newDict(), "out of memory");
            h.put(node, key.get(), made.get());
            child = made.get();
        } else if (h.isDict(child) == 0) {
            std::string prefix;
            for (size_t j = 0; j <= i; ++j) prefix += (j > 0 ? "." : "") + path[j];
            throw ToolError(prefix + " is not a dictionary");
        }
        node = child;
    }
    return node;
}

}  // namespace

int RunSet(Session& session, const SetOptions& options) {
    std::vector<Assignment> assignments;
    for (const std::string& argument : options.assignments) {
        assignments.push_back(ParseAssignment(argument));
    }
    const std::string schema = session.StandardSchema();
    const HostRef settings = session.OpenNamed(options.file, schema);
    const HostRef current = session.Calls().Settings(settings.get());
    const HostRef merge = HostRef::Hold(Host().newDict(), "out of memory");
    for (const Assignment& assignment : assignments) {
        const HostRef value = ReadJoboptionsValue(session, assignment.value, schema);
        KOVContainer target = DictionaryAt(merge.get(), current.get(), assignment.path);
        const Atom key(assignment.path.back());
        Host().put(target, key.get(), value.get());
    }
    const std::vector<Finding> findings = session.Calls().Merge(settings.get(), merge.get());
    if (!findings.empty()) {
        const Palette palette = Palette::ForStandardOutput();
        for (const Finding& f : findings) {
            std::cout << options.file << ": " << palette.Red(f.key) << ": " << f.message << "\n";
        }
        return 1;
    }
    Emit(session, settings.get(),
         options.out.empty() && options.file != "-" ? options.file : options.out);
    return 0;
}

}  // namespace pdfsettings_tool
