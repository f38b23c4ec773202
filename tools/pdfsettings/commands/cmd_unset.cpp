// unset: keys removed from a settings file, which is written only when the
// settings without them are valid.
#include <memory>

#include "base/tool_error.h"
#include "base/unicode.h"
#include "commands/command_support.h"
#include "commands/commands.h"
#include "host/host_values.h"
#include "settings/settings_edit.h"

namespace pdfsettings_tool {
namespace {

struct UnsetOptions {
    std::string file;
    std::vector<std::string> keys;
    std::string out;
};

int RunUnset(Session& session, const UnsetOptions& options) {
    std::vector<std::vector<PathStep>> paths;
    for (const std::string& key : options.keys) {
        paths.push_back(ParseKeyPath(key));
        RefuseTrailerKey(paths.back(), key);
    }
    const std::string schema = session.StandardSchema();
    // A settings name from `list` names the file to change.
    const std::string file = session.Resolve(options.file);
    FileLock lock;
    const HostRef settings = session.OpenForChange(file, schema, lock, options.out.empty());
    const HostRef dict = session.Calls().Settings(settings.get());
    Value remaining = ReadValue(dict.get());
    for (size_t i = 0; i < paths.size(); ++i) {
        try {
            RemoveAt(remaining, paths[i]);
        } catch (const ToolError& error) {
            throw ToolError(PrintableName(file) + ": " + error.what());
        }
    }
    // Merging cannot take a key away: the settings without the keys are made anew.
    const HostRef rest = MakeHostValue(remaining);
    const HostRef changed = session.Calls().FromDict(rest.get(), schema);
    const std::vector<Finding> findings = session.Calls().Validate(changed.get());
    return WriteWhenValid(session, changed.get(), findings, file, options.out);
}

}  // namespace

Command AddUnsetCommand(CLI::App& app) {
    auto options = std::make_shared<UnsetOptions>();
    auto* command =
        app.add_subcommand("unset", "Remove keys from a file, validate, and write only when valid");
    command->add_option("FILE", options->file, "The settings file (written back unless -o)")
        ->required();
    command
        ->add_option("KEY", options->keys,
                     "A key path as show prints it: ColorImageDict.QFactor, "
                     "OtherNamespaces[0].MetricUnit")
        ->required();
    command->add_option("-o,--output", options->out, "Write to OUT instead (- for standard output)")
        ->option_text("OUT");
    return {command, [options](Session& session) { return RunUnset(session, *options); }};
}

}  // namespace pdfsettings_tool
