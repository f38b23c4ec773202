// The settings component as the tool meets it: a library loaded at run time,
// started with the reference broker, and reached only through its exported
// functions and the procedures it registers.
#ifndef PDFSETTINGS_TOOL_COMPONENT_H
#define PDFSETTINGS_TOOL_COMPONENT_H

#include <string>
#include <vector>

#include "kov/kov.h"
#include "platform/host_platform.h"

namespace pdfsettings_tool {

// Where to look for the library, in order: the given path, else
// $PDFSETTINGS_LIBRARY, else beside the executable, else the install's
// library folder relative to it.
std::vector<std::string> LibraryCandidates(const std::string& option);

class Component {
public:
    // Loads the first candidate that loads; ToolError naming what was tried.
    explicit Component(const std::string& libraryOption);
    // Terminates the component if it was started; the library stays loaded.
    ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    const std::string& Path() const { return path_; }
    int32_t Version() const;
    // Initialises the component with the reference broker; ToolError on failure.
    void Start();
    // The standard schema text and the default settings text.
    std::string StandardSchema() const;
    std::string DefaultSettings() const;

    // A procedure the component registered; ToolError when it has none.
    template <typename T>
    T Procedure(const char* interfaceName, const char* methodName, const char* procTypeName) const {
        return reinterpret_cast<T>(Lookup(interfaceName, methodName, procTypeName));
    }

private:
    KOVProc Lookup(const char* interfaceName, const char* methodName,
                   const char* procTypeName) const;
    const char* StandardText(size_t index, const char* what) const;
    void* Export(const char* name) const;

    DynamicLibrary library_;
    std::string path_;
    bool started_ = false;
};

// Clears the texts the component reported, so that a failing call's own
// report can be told apart.
void ForgetReports();
// The last text the component reported since ForgetReports, or a stand-in
// when it reported none.
std::string LastReport();

}  // namespace pdfsettings_tool

#endif
