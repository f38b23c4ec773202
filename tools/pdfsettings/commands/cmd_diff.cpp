// diff: the keys whose values differ between two settings files.
#include <iostream>

#include "base/unicode.h"
#include "commands/commands.h"
#include "host/host_values.h"
#include "io/output.h"
#include "settings/settings_diff.h"
#include "values/value_json.h"
#include "values/value_text.h"

namespace pdfsettings_tool {
namespace {

Value SettingsOf(Session& session, const std::string& file, const std::string& schema) {
    const HostRef settings = session.OpenNamed(file, schema);
    const HostRef dict = session.Calls().Settings(settings.get());
    return ReadValue(dict.get());
}

}  // namespace

// Also the editor's differences (editor/diff_json.h).
Json DifferencesJson(const std::vector<Difference>& differences) {
    Json array = Json::array();
    for (const Difference& d : differences) {
        Json entry = {{"Key", BytesAsUtf8(d.key)}, {"change", ChangeName(d.change)}};
        if (d.change != Difference::Change::Added) entry["old"] = ToJson(d.oldValue);
        if (d.change != Difference::Change::Removed) entry["new"] = ToJson(d.newValue);
        array.push_back(entry);
    }
    return array;
}

int RunDiff(Session& session, const DiffOptions& options) {
    const std::string schema = session.StandardSchema();
    const Value first = SettingsOf(session, options.first, schema);
    const Value second = SettingsOf(session, options.second, schema);
    const std::vector<Difference> differences = DiffSettings(first, second);
    if (options.json) {
        std::cout << JsonText(DifferencesJson(differences));
    } else {
        const Palette palette = Palette::ForStandardOutput();
        for (const Difference& d : differences) {
            std::cout << Printable(d.key) << ": ";
            switch (d.change) {
                case Difference::Change::Changed:
                    std::cout << palette.Red(JoboptionsText(d.oldValue)) << " -> "
                              << palette.Green(JoboptionsText(d.newValue));
                    break;
                case Difference::Change::Removed:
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
    return differences.empty() ? 0 : 1;
}

}  // namespace pdfsettings_tool
