// diff: the keys whose values differ between two settings files.
#include <iostream>
#include <memory>

#include "base/unicode.h"
#include "commands/commands.h"
#include "host/host_values.h"
#include "io/output.h"
#include "settings/settings_diff.h"
#include "values/value_json.h"
#include "values/value_text.h"

namespace pdfsettings_tool {
// Also the editor's differences (editor/diff_json.h).
Json DifferencesJson(const std::vector<Difference>& differences) {
    Json array = Json::array();
    for (const Difference& d : differences) {
        Json entry = {{"Key", BytesAsUtf8(d.key)}, {"change", ChangeName(d.change)}};
        // The absent side is left out rather than written as null: Added has just "new", Removed
        // just "old", and Changed has both.
        if (d.change != Difference::Change::Added) entry["old"] = ToJson(d.oldValue);
        if (d.change != Difference::Change::Removed) entry["new"] = ToJson(d.newValue);
        array.push_back(entry);
    }
    return array;
}

namespace {

struct DiffOptions {
    bool json = false;
    std::string first;
    std::string second;
};

// Reads a whole settings file into a Value. The two host references are locals and end here, so
// RunDiff compares plain Values and holds no host objects.
Value SettingsOf(Session& session, const std::string& file, const std::string& schema) {
    const HostRef settings = session.OpenNamed(file, schema);
    const HostRef dict = session.Calls().Settings(settings.get());
    return ReadValue(dict.get());
}

int RunDiff(Session& session, const DiffOptions& options) {
    // Both files are opened with the same schema text, so a difference found does not come from
    // reading them under different schemas.
    const std::string schema = session.StandardSchema();
    // Nothing is caught here: a ToolError from either file leaves RunDiff before anything is
    // printed, and the first file's error comes first.
    const Value first = SettingsOf(session, options.first, schema);
    const Value second = SettingsOf(session, options.second, schema);
    const std::vector<Difference> differences = DiffSettings(first, second);
    if (options.json) {
        // With no differences this writes an empty array, whereas the text form below prints
        // nothing at all.
        std::cout << JsonText(DifferencesJson(differences));
    } else {
        const Palette palette = Palette::ForStandardOutput();
        for (const Difference& d : differences) {
            std::cout << Printable(d.key) << ": ";
            // The key and its colon are already out, and the line end after the switch serves all
            // three cases. A key going from 1 to 2 prints as its name, then "1 -> 2", with the old
            // value in red and the new in green.
            switch (d.change) {
                case Difference::Change::Changed:
                    std::cout << palette.Red(JoboptionsText(d.oldValue)) << " -> "
                              << palette.Green(JoboptionsText(d.newValue));
                    break;
                case Difference::Change::Removed:
                    // Removed means the key is in the first file but not in the second, so the
                    // first file is named with the old value; Added is the mirror case.
                    std::cout << "only in " << PrintableName(options.first) << ": "
                              << palette.Red(JoboptionsText(d.oldValue));
                    break;
                case Difference::Change::Added:
                    std::cout << "only in " << PrintableName(options.second) << ": "
                              << palette.Green(JoboptionsText(d.newValue));
                    break;
            }
            std::cout << "\n";
        }
    }
    // As with the Unix diff, 1 means that differences were found, not that the command failed.
    return differences.empty() ? 0 : 1;
}

}  // namespace

Command AddDiffCommand(CLI::App& app) {
    // Shared with the lambda because parsing writes into these fields after this function has
    // returned.
    auto options = std::make_shared<DiffOptions>();
    auto* command =
        app.add_subcommand("diff", "Print the keys whose values differ between two settings files");
    command->add_flag("--json", options->json, "Write the differences as JSON");
    // CLI11 fills positional arguments in the order they are added, so this must stay ahead of
    // FILE2, or old and new would change places.
    command->add_option("FILE1", options->first, "The first settings file")->required();
    command->add_option("FILE2", options->second, "The second settings file")->required();
    return {command, [options](Session& session) { return RunDiff(session, *options); }};
}

}  // namespace pdfsettings_tool
