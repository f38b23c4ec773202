// The registered procedures of "PDFSettingsStatics" and "PDFSettingsInterface",
// called by name as a host calls them. A failure the component reports
// raises ToolError with exactly the reported text.
#ifndef PDFSETTINGS_TOOL_SETTINGS_CALLS_H
#define PDFSETTINGS_TOOL_SETTINGS_CALLS_H

#include <string>
#include <vector>

#include "host/component.h"
#include "host/host_refs.h"

namespace pdfsettings_tool {

struct Finding {
    std::string key;
    std::string message;
};

class SettingsCalls {
public:
    explicit SettingsCalls(const Component& component) : component_(component) {}

    // The user's settings folder.
    std::string UserFolder() const;
    // The settings-list entries; subkey names the override subkey, or nothing.
    HostRef List(const std::string* subkey) const;

    // New settings objects; their containers with one reference.
    HostRef FromFile(const std::string& path, const std::string& schema) const;
    HostRef FromText(const std::string& bytes, const std::string& schema) const;
    HostRef FromDict(KOVContainer dict, const std::string& schema) const;

    // The settings dictionary, shared with the object.
    HostRef Settings(KOVContainer settings) const;
    std::string JobOptionsText(KOVContainer settings) const;
    std::vector<Finding> Validate(KOVContainer settings) const;
    // Merges the keys, keeping them only when the merged settings validate.
    std::vector<Finding> Merge(KOVContainer settings, KOVContainer dict) const;
    // Writes the settings to the file at path; ToolError with the error's text.
    void Write(KOVContainer settings, const std::string& path) const;

private:
    template <typename T>
    T Proc(const char* interfaceName, const char* method, const char* type) const {
        return component_.Procedure<T>(interfaceName, method, type);
    }
    const Component& component_;
};

// A path as the component takes it: a shared buffer of UTF-16 with its mark.
std::string PathBufferBytes(const std::string& utf8Path);
// The findings array as pairs of key and message.
std::vector<Finding> ReadFindings(KOVContainer findings);

}  // namespace pdfsettings_tool

#endif
