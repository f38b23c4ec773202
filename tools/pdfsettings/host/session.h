// What one run of the tool shares between its steps: the component, loaded
// and started on first use, and standard input, read at most once.
#ifndef PDFSETTINGS_TOOL_SESSION_H
#define PDFSETTINGS_TOOL_SESSION_H

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/component.h"
#include "host/host_refs.h"
#include "host/settings_calls.h"
#include "platform/host_platform.h"
#include "settings/schema_info.h"

namespace pdfsettings_tool {

class Session {
public:
    explicit Session(std::string libraryOption) : libraryOption_(std::move(libraryOption)) {}

    // The started component; ToolError when it cannot be loaded or started.
    const Component& Started();
    SettingsCalls Calls() { return SettingsCalls(Started()); }
    // The file a FILE argument names: the argument itself, unless no file of
    // that name exists and it is the name of an installed settings file (as
    // `list` shows it), then that file's path.
    std::string Resolve(const std::string& file);
    // A settings object of a file, or of standard input for "-".
    HostRef Open(const std::string& file, const std::string& schema);
    // The same, a failure naming the file ("standard input" for "-") before
    // the component's reason, for the commands that read one file.
    HostRef OpenNamed(const std::string& file, const std::string& schema);
    // A failure the component reported on reading the file, with what the
    // tool can tell about it: the system's reason, or the line and column
    // where the text stops reading.
    std::string Explained(const std::string& file, const std::string& reported);
    // The same for a run that writes the file back, with the file locked
    // first (see FileLock) so that no other run changes it between this
    // run's read and its write. Standard input is not locked. inPlace: the
    // result goes back to the file itself, which must then be a regular file.
    HostRef OpenForChange(const std::string& file, const std::string& schema, FileLock& lock,
                          bool inPlace);
    // Standard input, read once.
    const std::string& StandardInput();
    std::string StandardSchema() { return Started().StandardSchema(); }
    // The standard schema and the default settings, read with the host's
    // notation parser on first use.
    const SchemaInfo& Schema();

private:
    // The installed settings files as pairs of name and path.
    std::vector<std::pair<std::string, std::string>> Installed();
    // " (did you mean NAME?)" for a FILE that is no file and near installed names.
    std::string NearestInstalled(const std::string& file);

    std::string libraryOption_;
    std::unique_ptr<Component> component_;
    std::optional<std::string> standardInput_;
    std::unique_ptr<SchemaInfo> schema_;
};

}  // namespace pdfsettings_tool

#endif
