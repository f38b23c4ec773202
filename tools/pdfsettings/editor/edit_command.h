// `pdfsettings edit [FILE|NAME] [--no-browser] [--port N]`: the settings
// editor, served to the user's browser from the loopback address until
// Ctrl-C or the page's Quit.
#ifndef PDFSETTINGS_EDITOR_EDIT_COMMAND_H
#define PDFSETTINGS_EDITOR_EDIT_COMMAND_H

#include <CLI/CLI.hpp>
#include <string>

#include "host/session.h"

namespace pdfsettings_tool {

struct EditOptions {
    std::string file;
    bool noBrowser = false;
    int port = 0;  // 0: a free one
};

CLI::App* AddEditCommand(CLI::App& app, EditOptions& options);
int RunEdit(Session& session, const EditOptions& options);

}  // namespace pdfsettings_tool

#endif
