// The tool's commands, one file each in this folder. A command adds its
// words and options to the command line and answers what runs it once the
// line is parsed; main lists them in the order the help shows them.
#ifndef PDFSETTINGS_TOOL_COMMANDS_H
#define PDFSETTINGS_TOOL_COMMANDS_H

#include <CLI/CLI.hpp>
#include <functional>

#include "host/session.h"

namespace pdfsettings_tool {

// Runs a parsed command and answers its exit status: 0 success, 1 findings
// or differences, 2 failure (raised as ToolError and printed by main).
using CommandRun = std::function<int(Session&)>;

struct Command {
    CLI::App* words;  // owned by the command line it was added to
    CommandRun run;
};

Command AddHelpCommand(CLI::App& app);
Command AddDirCommand(CLI::App& app);
Command AddListCommand(CLI::App& app);
Command AddShowCommand(CLI::App& app);
Command AddFmtCommand(CLI::App& app);
Command AddCheckCommand(CLI::App& app);
Command AddSetCommand(CLI::App& app);
Command AddUnsetCommand(CLI::App& app);
Command AddNewCommand(CLI::App& app);
Command AddDiffCommand(CLI::App& app);
Command AddSchemaCommand(CLI::App& app);

}  // namespace pdfsettings_tool

#endif
