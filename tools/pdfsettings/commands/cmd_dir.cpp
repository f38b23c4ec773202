// dir: the user's settings folder, where new and copied settings go.
#include <iostream>

#include "commands/commands.h"

namespace pdfsettings_tool {

Command AddDirCommand(CLI::App& app) {
    auto* command = app.add_subcommand("dir", "Print the user's settings folder");
    return {command, [](Session& session) {
                std::cout << session.Calls().UserFolder() << "\n";
                return 0;
            }};
}

}  // namespace pdfsettings_tool
