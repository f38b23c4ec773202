// show, fmt and new: one settings file read, written canonically, or made
// from the default settings.
#include <cstring>
#include <iostream>

#include "base/tool_error.h"
#include "base/unicode.h"
#include "commands/commands.h"
#include "host/host_values.h"
#include "io/file_problems.h"
#include "io/output.h"
#include "platform/host_platform.h"
#include "values/value_json.h"
#include "values/value_text.h"

namespace pdfsettings_tool {

// Three kinds of target are told apart by name: standard output, another open descriptor, and a
// path. Only for a path does the component write the file itself.
void Emit(Session& session, KOVContainer settings, const std::string& out) {
    const int descriptor = WritableDescriptorNamed(out);
    if (out.empty() || out == "-" || descriptor == 1) {
        WriteStandardOutput(session.Calls().JobOptionsText(settings));
    } else if (descriptor >= 0) {
        // The text is made in full before the first byte goes out, so settings the writer refuses
        // leave the descriptor untouched.
        const std::string text = session.Calls().JobOptionsText(settings);
        const int failure = WriteDescriptorBytes(descriptor, text.data(), text.size());
        if (failure != 0) throw ToolError(PrintableName(out) + ": " + std::strerror(failure));
    } else {
        // The component's own message is caught to add the path and whatever reason
        // WithWriteReason finds for the failed write.
        try {
            session.Calls().Write(settings, out);
        } catch (const ToolError& error) {
            throw ToolError(PrintableName(out) + ": " + WithWriteReason(out, error.what()));
        }
    }
}

// Only a path of exactly one step is matched; the size test also keeps steps[0] from being read on
// an empty path.
void RefuseTrailerKey(const std::vector<PathStep>& steps, const std::string& argument) {
    if (steps.size() == 1 && steps[0].key == "TarvekData") {
        throw ToolError(argument +
                        ": TarvekData is not a setting: it holds the PostScript written after "
                        "the settings, which the interpreter runs, so set and unset leave it be "
                        "(set --trailer PATH puts one there on purpose)");
    }
}

// Findings go to standard output and give status 1 with nothing written; a failing write leaves as
// a ToolError instead.
int WriteWhenValid(Session& session, KOVContainer settings, const std::vector<Finding>& findings,
                   const std::string& file, const std::string& out) {
    if (!findings.empty()) {
        PrintFindings(file, findings);
        return 1;
    }
    // With no output named, the changed text goes back to its file: file "a" and out "" write "a",
    // out "b" writes "b", and file "-" with out "" passes "" on, which Emit takes as standard
    // output.
    Emit(session, settings, out.empty() && file != "-" ? file : out);
    return 0;
}

// The settings are opened, their dictionary is taken from them and turned into a Value, and only
// that Value is printed; nothing is written back.
int RunShow(Session& session, const ShowOptions& options) {
    const HostRef settings = session.OpenNamed(options.file, session.StandardSchema());
    const HostRef dict = session.Calls().Settings(settings.get());
    const Value value = ReadValue(dict.get());
    if (options.json) {
        std::cout << JsonText(ToJson(value));
        return 0;
    }
    std::vector<std::vector<std::string>> rows;
    for (auto& line : ShowLines(value)) rows.push_back({line.first, line.second});
    std::cout << AlignedRows(rows);
    return 0;
}

namespace {

// fmt --check: the files whose bytes are not their canonical text, named on
// standard output; unreadable ones on standard error.
int CheckCanonical(Session& session, const std::vector<std::string>& files) {
    // Both flags are gathered over the whole list, since one unreadable file must not keep the
    // later ones from being checked.
    bool unreadable = false;
    bool differs = false;
    for (const std::string& file : files) {
        try {
            const HostRef settings = session.OpenNamed(file, session.StandardSchema());
            const std::string bytes =
                file == "-" ? session.StandardInput() : ReadWholeFile(session.Resolve(file));
            // The comparison is byte for byte, so a difference in spacing or line ends counts even
            // when the settings mean the same.
            if (session.Calls().JobOptionsText(settings.get()) == bytes) continue;
            differs = true;
            std::cout << PrintableName(file) << "\n";
        } catch (const ToolError& error) {
            unreadable = true;
            // Names already found are pushed out before the error, so that the two streams keep
            // their order when they share a terminal.
            std::cout.flush();
            std::cerr << "pdfsettings: " << Printable(error.what()) << "\n";
        }
    }
    // An unreadable file outranks a difference: one of each gives 2, not 1.
    return unreadable ? 2 : differs ? 1 : 0;
}

}  // namespace

int RunFmt(Session& session, const FmtOptions& options) {
    // Checking returns before the one-file rule and ignores the in-place flag and the output name.
    if (options.check) return CheckCanonical(session, options.files);
    if (options.files.size() != 1) {
        throw ToolError("fmt writes one file; --check takes several");
    }
    const std::string file = session.Resolve(options.files.front());
    if (options.inPlace && file == "-") {
        throw ToolError("fmt -i needs a file to write back, not standard input");
    }
    // Declared outside the choice below so that, for an in-place run, it lasts until Emit has
    // written the file; a plain run does not pass it on.
    FileLock lock;
    const HostRef settings = options.inPlace
                                 ? session.OpenForChange(file, session.StandardSchema(), lock, true)
                                 : session.OpenNamed(file, session.StandardSchema());
    Emit(session, settings.get(), options.inPlace ? file : options.out);
    return 0;
}

int RunNew(Session& session, const NewOptions& options) {
    const SchemaInfo schema = session.Schema();
    const HostRef dict = MakeHostValue(schema.Defaults());
    const HostRef settings = session.Calls().FromDict(dict.get(), session.StandardSchema());
    // The defaults are validated before Emit, so a schema whose defaults have findings produces no
    // output at all, only an error naming the first finding.
    const std::vector<Finding> findings = session.Calls().Validate(settings.get());
    if (!findings.empty()) {
        throw ToolError("the default settings do not validate: " + findings.front().key + " " +
                        findings.front().message);
    }
    Emit(session, settings.get(), options.out);
    return 0;
}

}  // namespace pdfsettings_tool
