// help [COMMAND]: the help of the tool, or of one command.
#include <algorithm>
#include <iostream>
#include <memory>

#include "base/tool_error.h"
#include "commands/commands.h"
#include "values/key_path.h"

namespace pdfsettings_tool {
namespace {

// ToolError for an unknown command, with the nearest names.
int RunHelp(const CLI::App& app, const std::string& name) {
    if (name.empty()) {
        // Not app.help(), which gives the help of the command that was run: help itself.
        std::cout << app.get_formatter()->make_help(&app, "pdfsettings",
                                                    CLI::AppFormatMode::Normal);
        return 0;
    }
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands({})) names.push_back(command->get_name());
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        throw ToolError("no command " + name + DidYouMean(name, names));
    }
    std::cout << app.get_subcommand(name)->help("pdfsettings");
    return 0;
}

}  // namespace

Command AddHelpCommand(CLI::App& app) {
    auto topic = std::make_shared<std::string>();
    auto* command = app.add_subcommand("help", "Print the help of the tool or of a command");
    command->add_option("COMMAND", *topic, "The command");
    return {command, [&app, topic](Session&) { return RunHelp(app, *topic); }};
}

}  // namespace pdfsettings_tool
