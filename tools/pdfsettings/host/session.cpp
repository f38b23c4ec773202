/*
 * Turns a FILE argument into an open settings object and makes failures readable. Open resolves
 * the name and calls the component, OpenNamed adds the name and an explanation to a failure, and
 * OpenForChange takes the file's lock before doing the same. The component, standard input and the
 * schema are kept in members that are filled on first use, so later steps reuse them.
 */
#include "host/session.h"

#include <filesystem>
#include <iostream>

#include "base/tool_error.h"
#include "base/unicode.h"
#include "host/host_values.h"
#include "io/file_problems.h"
#include "io/output.h"
#include "io/reading_stop.h"
#include "values/key_path.h"

namespace pdfsettings_tool {
namespace {

// The text of a listing's name or path: a Unicode string, or a string's bytes.
std::string TextOf(const Value& value) {
    return value.kind == Value::Kind::UnicodeString ? Utf16ToUtf8(value.units) : value.text;
}

}  // namespace

const Component& Session::Started() {
    if (!component_) {
        // The member is set after Start has returned. If Start throws, component_ stays empty and
        // a later call tries again instead of using a component that did not start.
        auto component = std::make_unique<Component>(libraryOption_);
        component->Start();
        component_ = std::move(component);
    }
    return *component_;
}

const std::string& Session::StandardInput() {
    // The optional tells input not yet read from input that was empty, so an empty input is not
    // read a second time.
    if (!standardInput_) standardInput_ = ReadStandardInput();
    return *standardInput_;
}

std::vector<std::pair<std::string, std::string>> Session::Installed() {
    std::vector<std::pair<std::string, std::string>> installed;
    const HostRef list = Calls().List(nullptr);
    for (const Value& entry : ReadValue(list.get()).members) {
        const Value* name = entry.Find("SettingsName");
        const Value* path = entry.Find("FullFilePath");
        // An entry without a name or a path is of no use to the callers and is skipped.
        if (name == nullptr || path == nullptr) continue;
        installed.emplace_back(TextOf(*name), TextOf(*path));
    }
    return installed;
}

std::string Session::NearestInstalled(const std::string& file) {
    std::error_code error;
    // A name with a separator is meant as a path, and an existing file needs no suggestion; both
    // give an empty string, which adds nothing to the message.
    if (file.find_first_of(std::string("/") + PathSeparator()) != std::string::npos ||
        std::filesystem::exists(std::filesystem::u8path(file), error)) {
        return std::string();
    }
    std::vector<std::string> names;
    // This runs while another failure is being reported. A listing that fails as well must not
    // replace that first failure.
    try {
        for (const auto& entry : Installed()) names.push_back(entry.first);
    } catch (const ToolError&) {
        return std::string();
    }
    return DidYouMean(file, names);
}

std::string Session::Resolve(const std::string& file) {
    std::error_code error;
    // A file that exists wins over an installed one of the same name. When the system cannot tell
    // whether it exists, the argument also stays as typed; error is tested last because exists
    // sets it.
    if (file == "-" ||
        file.find_first_of(std::string("/") + PathSeparator()) != std::string::npos ||
        std::filesystem::exists(std::filesystem::u8path(file), error) || error) {
        return file;
    }
    // The listing names each file once: a user's file of a shared file's name is not listed.
    for (const auto& entry : Installed()) {
        if (entry.first == file) return entry.second;
    }
    // An unknown name is passed on unchanged, so that opening it fails with the component's own
    // report.
    return file;
}

HostRef Session::Open(const std::string& file, const std::string& schema) {
    if (file == "-") return Calls().FromText(StandardInput(), schema);
    return Calls().FromFile(Resolve(file), schema);
}

HostRef Session::OpenNamed(const std::string& file, const std::string& schema) {
    try {
        return Open(file, schema);
    } catch (const ToolError& error) {
        // The message carries the argument as typed, not the path it resolved to.
        throw ToolError((file == "-" ? std::string("standard input") : PrintableName(file)) + ": " +
                        Explained(file, error.what()));
    }
}

// Tries the explanations in turn: first the system's reason for a failed read, then the place
// where the text stops reading. If neither is found, the report comes back unchanged.
std::string Session::Explained(const std::string& file, const std::string& reported) {
    std::string bytes;
    if (file == "-") {
        // Input that was never read is not read now, since that could wait for a terminal or pipe
        // just to explain a failure.
        if (!standardInput_) return reported;
        bytes = *standardInput_;
    } else {
        const std::string withReason = WithReadReason(file, reported);
        // A changed text means a system reason was found, so the content is not examined; a
        // similar installed name may be suggested instead.
        if (withReason != reported) return withReason + NearestInstalled(file);
        // A pipe or a device would not give the same bytes again: a FIFO
        // waits for another writer, /dev/zero never ends.
        std::error_code error;
        if (!std::filesystem::is_regular_file(std::filesystem::u8path(file), error)) {
            return reported;
        }
        try {
            bytes = ReadWholeFile(file);
        } catch (const ToolError&) {
            return reported;
        }
    }
    const std::optional<size_t> stop = WhereReadingStops(bytes);
    if (!stop) return reported;
    return reported + " (reading stopped at " + LineAndColumn(bytes, *stop) + ")";
}

HostRef Session::OpenForChange(const std::string& file, const std::string& schema, FileLock& lock,
                               bool inPlace) {
    if (file != "-") {
        std::string reason;
        const auto waiting = [&file] {
            // Flushing first puts output already produced ahead of the waiting notice.
            std::cout.flush();
            std::cerr << "pdfsettings: " << PrintableName(file)
                      << ": waiting for another run that is changing it\n";
        };
        // The lock belongs to the caller, so it outlasts this call and can cover the later write.
        // It must be taken before OpenNamed reads the file, or another run could change the file
        // in between.
        if (!lock.Acquire(file, waiting, &reason))
            throw ToolError(PrintableName(file) + ": " + reason);
        // A pipe or device read here is used up: what would be written back
        // to it goes to whoever reads it next, or nowhere.
        if (inPlace && !lock.Held()) {
            throw ToolError(file +
                            ": not a regular file, so it cannot be changed in place; "
                            "write the result elsewhere with -o OUT");
        }
    }
    return OpenNamed(file, schema);
}

const SchemaInfo& Session::Schema() {
    if (!schema_) {
        const Component& component = Started();
        // Both texts are parsed before the member is set, so a failure in either leaves schema_
        // empty for another try.
        schema_ = std::make_unique<SchemaInfo>(ReadNotation(component.StandardSchema()),
                                               ReadNotation(component.DefaultSettings()));
    }
    return *schema_;
}

}  // namespace pdfsettings_tool
