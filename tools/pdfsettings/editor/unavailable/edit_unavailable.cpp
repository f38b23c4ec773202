// `edit` in a build without the editor's HTTP server (the Windows build:
// Debian's cpp-httplib is a library for the build machine only). The command
// is still listed, and says why it does not run.
#include "base/tool_error.h"
#include "edit_command.h"

namespace pdfsettings_tool {

CLI::App* AddEditCommand(CLI::App& app, EditOptions& options) {
    auto* command = app.add_subcommand("edit", "Edit settings in the browser (not in this build)");
    command->add_option("FILE", options.file, "A settings file, or an installed setting's name");
    command->add_flag("--no-browser", options.noBrowser, "Print the address only");
    command->add_option("--port", options.port, "The port to answer on")->option_text("N");
    return command;
}

int RunEdit(Session&, const EditOptions&) {
    throw ToolError(
        "edit is not part of this build: it needs cpp-httplib, which this build "
        "does not have; use the Linux build's pdfsettings edit");
}

}  // namespace pdfsettings_tool
