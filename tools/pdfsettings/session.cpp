/*
 * Keeps the component, the bytes of standard input and the schema after their first use, and opens
 * settings as host references from a file or standard input. OpenNamed wraps Open, so that a
 * failure names its source and Explained can add a reason or a position. OpenForChange takes the
 * file's lock first and then follows the same path. Schema brings up the component through Started
 * if nothing has done so before.
 */
#include "session.h"

#include <iostream>

#include "file_problems.h"
#include "host_values.h"
#include "output.h"
#include "reading_stop.h"
#include "tool_error.h"
#include "unicode.h"

namespace pdfsettings_tool {

const Component& Session::Started() {
    if (!component_) {
        // Held in a local until Start returns, so a start that throws leaves component_ empty and
        // the next call tries again.
        auto component = std::make_unique<Component>(libraryOption_);
        component->Start();
        component_ = std::move(component);
    }
    return *component_;
}

HostRef Session::Open(const std::string& file, const std::string& schema) {
    if (file == "-") {
        // The stream is read to its end once, so the bytes are kept for a second open of "-" and
        // for Explained.
        if (!standardInput_) standardInput_ = ReadStandardInput();
        return Calls().FromText(*standardInput_, schema);
    }
    return Calls().FromFile(file, schema);
}

HostRef Session::OpenNamed(const std::string& file, const std::string& schema) {
    try {
        return Open(file, schema);
    } catch (const ToolError& error) {
        throw ToolError((file == "-" ? std::string("standard input") : file) + ": " +
                        Explained(file, error.what()));
    }
}

std::string Session::Explained(const std::string& file, const std::string& reported) {
    std::string bytes;
    if (file == "-") {
        if (!standardInput_) return reported;
        bytes = *standardInput_;
    } else {
        // A reason found by WithReadReason wins; the file is read again for a position only when
        // the message came back unchanged.
        const std::string withReason = WithReadReason(file, reported);
        if (withReason != reported) return withReason;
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

HostRef Session::OpenForChange(const std::string& file, const std::string& schema, FileLock& lock) {
    if (file != "-") {
        std::string reason;
        const auto waiting = [&file] {
            std::cout.flush();
            std::cerr << "pdfsettings: " << Printable(file)
                      << ": waiting for another run that is changing it\n";
        };
        // Locked before the read, so that another run using the same lock can't change the file
        // between this read and the later write.
        if (!lock.Acquire(file, waiting, &reason)) throw ToolError(file + ": " + reason);
    }
    return OpenNamed(file, schema);
}

const SchemaInfo& Session::Schema() {
    if (!schema_) {
        const Component& component = Started();
        schema_ = std::make_unique<SchemaInfo>(ReadNotation(component.StandardSchema()),
                                               ReadNotation(component.DefaultSettings()));
    }
    return *schema_;
}

}  // namespace pdfsettings_tool
