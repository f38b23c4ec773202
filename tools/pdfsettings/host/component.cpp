/*
 * Finds and loads the component library, starts it with the broker, and fetches its exported
 * functions and registered procedures. Construction settles the path and checks the basic exports;
 * Start then initialises the component, which has to happen before procedures it registers can be
 * looked up. Errors the component reports collect in a list shared through kovhost, which is why
 * it is cleared before a call whose report matters. Destruction terminates the component but
 * leaves its code loaded.
 */
#include "host/component.h"

#include <cstdlib>
#include <filesystem>

#include "base/tool_error.h"
#include "io/memory_bound.h"
#include "kovhost.h"

#ifndef PDFSETTINGS_RELATIVE_LIBDIR
#define PDFSETTINGS_RELATIVE_LIBDIR "../lib"
#endif

namespace pdfsettings_tool {

// An option or a non-empty environment variable gives exactly one candidate, so a wrong explicit
// path fails instead of quietly loading another library. Only without either are the two places
// relative to the executable tried.
std::vector<std::string> LibraryCandidates(const std::string& option) {
    if (!option.empty()) return {option};
    const char* fromEnvironment = std::getenv("PDFSETTINGS_LIBRARY");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') return {fromEnvironment};
    const std::string folder = ExecutableFolder();
    if (folder.empty()) return {ComponentLibraryFileName()};
    std::string libraryFolder = PDFSETTINGS_RELATIVE_LIBDIR;
    for (char& c : libraryFolder) {
        if (c == '/') c = PathSeparator();
    }
    const std::string name = ComponentLibraryFileName();
    const std::string installed = folder + PathSeparator() + libraryFolder + PathSeparator() + name;
    // Normalising removes the ".." step by text alone, without touching the disk:
    // /opt/tool/bin/../lib/NAME becomes /opt/tool/lib/NAME.
    return {folder + PathSeparator() + name,
            std::filesystem::u8path(installed).lexically_normal().u8string()};
}

Component::Component(const std::string& libraryOption) {
    std::string tried;
    std::string reason;
    for (const std::string& candidate : LibraryCandidates(libraryOption)) {
        if (library_.Open(candidate, &reason)) {
            path_ = candidate;
            break;
        }
        tried += (tried.empty() ? "" : ", ") + candidate;
    }
    // An empty path_ means that no candidate opened, since it is set only on success.
    if (path_.empty()) {
        throw ToolError("cannot load the component library (tried " + tried + "): " + reason);
    }
    // Checked at once so that a wrong library is refused here. It also matters for the destructor,
    // which fetches the terminate export: an exception leaving a destructor would end the process.
    for (const char* name : {PDFSETTINGS_GET_VERSION_EXPORT, PDFSETTINGS_INITIALIZE_EXPORT,
                             PDFSETTINGS_TERMINATE_EXPORT}) {
        if (library_.Symbol(name) == nullptr) {
            throw ToolError(path_ + " is not the settings component: it does not export " + name);
        }
    }
}

Component::~Component() {
    // Termination calls into the library, so it has to come before the handle is dealt with.
    if (started_) reinterpret_cast<PDFSettingsTerminateFn>(Export(PDFSETTINGS_TERMINATE_EXPORT))();
    // The component keeps its bound procedure tables until the process ends;
    // unloading it here would only orphan them.
    library_.KeepLoaded();
}

void* Component::Export(const char* name) const {
    void* symbol = library_.Symbol(name);
    if (symbol == nullptr) throw ToolError(path_ + " does not export " + name);
    return symbol;
}

int32_t Component::Version() const {
    return reinterpret_cast<PDFSettingsGetVersionFn>(Export(PDFSETTINGS_GET_VERSION_EXPORT))();
}

void Component::Start() {
    if (started_) return;
    auto initialize =
        reinterpret_cast<PDFSettingsInitializeFn>(Export(PDFSETTINGS_INITIALIZE_EXPORT));
    // The host refuses what would go beyond the bound, and the component
    // says so, before the system would end the run for the memory it took.
    kovhost::SetMemoryLimit(MemoryBound());
    // Emptied just before the call, so that the last report read below comes from this
    // initialisation and not from an earlier one.
    ForgetReports();
    const int32_t answer = initialize(&KOVHostBootstrap);
    // Every initialisation, whatever it answered, is matched by a termination.
    started_ = true;
    if (answer == 0) {
        const auto& reports = kovhost::ReportedErrors();
        throw ToolError(reports.empty() ? "the component did not start" : reports.back());
    }
}

// The list ends with a null pointer, and the walk stops there, so an index past the end gives an
// error and not a read beyond the list. Index 1 needs at least two entries.
const char* Component::StandardText(size_t index, const char* what) const {
    auto texts = reinterpret_cast<PDFSettingsGetStandardTextsFn>(
        Export(PDFSETTINGS_GET_STANDARD_TEXTS_EXPORT))();
    for (size_t i = 0; texts != nullptr && texts[i] != nullptr; ++i) {
        if (i == index) return texts[i];
    }
    throw ToolError(std::string("the component has no ") + what);
}

std::string Component::StandardSchema() const {
    return StandardText(0, "standard schema");
}

std::string Component::DefaultSettings() const {
    return StandardText(1, "default settings");
}

// Asks the same broker function that Start hands to the component, so it finds what was registered
// during initialisation. The cast to the real type is left to Procedure, whose caller must name a
// T that fits procTypeName.
KOVProc Component::Lookup(const char* interfaceName, const char* methodName,
                          const char* procTypeName) const {
    KOVProc proc = KOVHostBootstrap(interfaceName, methodName, procTypeName);
    if (proc == nullptr) {
        throw ToolError(std::string("the component registered no procedure ") + interfaceName +
                        "." + methodName);
    }
    return proc;
}

void ForgetReports() {
    kovhost::ClearReportedErrors();
}

// Returns a copy, which stays valid when the list is cleared later.
std::string LastReport() {
    const auto& reports = kovhost::ReportedErrors();
    return reports.empty() ? "the component failed without saying why" : reports.back();
}

}  // namespace pdfsettings_tool
