// new: a settings file with the default settings.
#include <memory>

#include "base/tool_error.h"
#include "commands/command_support.h"
#include "commands/commands.h"
#include "host/host_values.h"

namespace pdfsettings_tool {
namespace {

int RunNew(Session& session, const std::string& out) {
    const SchemaInfo schema = session.Schema();
    // The defaults are taken from the schema itself and go through a host dictionary, as FromDict
    // takes no Value.
    const HostRef dict = MakeHostValue(schema.Defaults());
    const HostRef settings = session.Calls().FromDict(dict.get(), session.StandardSchema());
    // Validated before Emit, so defaults that fail leave no output behind. The message carries
    // just the first finding.
    const std::vector<Finding> findings = session.Calls().Validate(settings.get());
    if (!findings.empty()) {
        throw ToolError("the default settings do not validate: " + findings.front().key + " " +
                        findings.front().message);
    }
    // An empty out, as when -o is not given, means standard output.
    Emit(session, settings.get(), out);
    return 0;
}

}  // namespace

Command AddNewCommand(CLI::App& app) {
    // Held by the lambda too, because parsing stores the path after this function has returned.
    auto out = std::make_shared<std::string>();
    auto* command = app.add_subcommand("new", "Write a settings file with the default settings");
    command->add_option("-o,--output", *out, "Write to OUT instead of standard output")
        ->option_text("OUT");
    return {command, [out](Session& session) { return RunNew(session, *out); }};
}

}  // namespace pdfsettings_tool
