// show: the settings of one file, as aligned lines or JSON.
#include <iostream>
#include <memory>

#include "base/tool_error.h"
#include "base/unicode.h"
#include "commands/command_support.h"
#include "commands/commands.h"
#include "host/host_values.h"
#include "io/file_problems.h"
#include "io/output.h"
#include "values/value_json.h"
#include "values/value_text.h"

namespace pdfsettings_tool {
namespace {

// Filled by the command line and handed to RunShow unchanged; FILE is required, so file is given
// whenever the command runs.
struct ShowOptions {
    bool json = false;
    std::string file;
};

// OpenNamed gets the name as typed together with the standard schema. The dictionary is then
// copied into a Value that both output forms share.
int RunShow(Session& session, const ShowOptions& options) {
    const HostRef settings = session.OpenNamed(options.file, session.StandardSchema());
    const HostRef dict = session.Calls().Settings(settings.get());
    const Value value = ReadValue(dict.get());
    if (options.json) {
        std::cout << JsonText(ToJson(value));
        return 0;
    }
    std::vector<std::vector<std::string>> rows;
    // ShowLines gives pairs, while AlignedRows takes rows of any number of cells, so each pair is
    // repacked as a row of two.
    for (auto& line : ShowLines(value)) rows.push_back({line.first, line.second});
    std::cout << AlignedRows(rows);
    return 0;
}

}  // namespace

Command AddShowCommand(CLI::App& app) {
    // Shared with the lambda below because parsing writes into these fields only after this
    // function has returned.
    auto options = std::make_shared<ShowOptions>();
    auto* command = app.add_subcommand("show", "Print the settings of a file");
    command->add_flag("--json", options->json, "Write the settings dictionary as JSON");
    command->add_option("FILE", options->file, "The settings file")->required();
    return {command, [options](Session& session) { return RunShow(session, *options); }};
}

}  // namespace pdfsettings_tool
