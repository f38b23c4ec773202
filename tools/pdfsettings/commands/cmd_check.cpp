// check: every file validated against the standard schema or a given one.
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

namespace pdfsettings_tool {
namespace {

// A given schema is tried once on empty settings before any file, so that a
// fault of the schema is reported as the schema's, not as each file's.
void CheckSchema(Session& session, const std::string& schemaFile, const std::string& schema) {
    try {
        // The findings of this trial are dropped. What counts is whether parsing or validating
        // throws a ToolError, since empty settings may well fail a usable schema.
        const HostRef empty = session.Calls().FromText("", schema);
        session.Calls().Validate(empty.get());
    } catch (const ToolError& error) {
        // RunCheck has no handler around its call of CheckSchema, so this error ends the command
        // before the first file is opened.
        throw ToolError(schemaFile + ": " + error.what());
    }
}

struct CheckOptions {
    bool json = false;
    std::string schemaFile;
    std::vector<std::string> files;
    bool strict = false;  // undeclared keys are findings too
};

// A ToolError from one file is reported and the loop goes on with the next, so one bad file does
// not hide the results of the others.
int RunCheck(Session& session, const CheckOptions& options) {
    // From here on schema is the schema's text, not its path. An empty schemaFile counts as the
    // option not given.
    const std::string schema =
        options.schemaFile.empty() ? session.StandardSchema() : ReadWholeFile(options.schemaFile);
    if (!options.schemaFile.empty()) CheckSchema(session, options.schemaFile, schema);
    Json report = Json::array();
    bool unreadable = false;
    bool withFindings = false;
    for (const std::string& file : options.files) {
        // Declared outside the try because the reporting below needs it, and inside the loop so
        // that each file starts with an empty list.
        std::vector<Finding> findings;
        try {
            const HostRef settings = session.Open(file, schema);
            findings = session.Calls().Validate(settings.get());
            // The undeclared keys come from session.Schema(), which is not given the text read for
            // --schema. They are appended to the findings of Validate, so they print and count
            // towards the exit status in the same way.
            if (options.strict) {
                const HostRef dict = session.Calls().Settings(settings.get());
                for (auto& undeclared : session.Schema().Undeclared(ReadValue(dict.get()))) {
                    findings.push_back({undeclared.first, undeclared.second});
                }
            }
        } catch (const ToolError& error) {
            // The throw may come after Validate has filled findings, for instance while strict
            // reads the settings. The file is then reported with its error alone, because the
            // continue skips the findings.
            unreadable = true;
            const std::string text = session.Explained(file, error.what());
            if (options.json) {
                // An entry has either "error" or "findings", and a valid file has an empty
                // "findings" list. File names are arbitrary bytes and JSON must be UTF-8, hence
                // BytesAsUtf8.
                report.push_back({{"file", BytesAsUtf8(file)}, {"error", BytesAsUtf8(text)}});
            } else {
                // Standard output is buffered and standard error is not. Without the flush this
                // message could appear ahead of results for earlier files.
                std::cout.flush();
                std::cerr << "pdfsettings: " << PrintableName(file) << ": " << Printable(text)
                          << "\n";
            }
            continue;
        }
        withFindings = withFindings || !findings.empty();
        if (options.json) {
            Json list = Json::array();
            for (const Finding& f : findings) {
                list.push_back({{"Key", BytesAsUtf8(f.key)}, {"ErrorMsg", BytesAsUtf8(f.message)}});
            }
            report.push_back({{"file", BytesAsUtf8(file)}, {"findings", list}});
        } else if (findings.empty()) {
            std::cout << PrintableName(file) << ": valid\n";
        } else {
            PrintFindings(file, findings);
        }
    }
    // Written once after the loop so that the output is a single array; the plain text goes out
    // file by file.
    if (options.json) std::cout << JsonText(report);
    // An unreadable file outranks findings: one valid file, one with findings and one unreadable
    // give 2, and without the unreadable one the status is 1.
    return unreadable ? 2 : withFindings ? 1 : 0;
}

}  // namespace

Command AddCheckCommand(CLI::App& app) {
    // CLI11 keeps references to these fields and fills them when it parses, after this function
    // has returned. The copy of the pointer in the lambda keeps them alive until then and for the
    // run.
    auto options = std::make_shared<CheckOptions>();
    auto* command =
        app.add_subcommand("check", "Validate files against the standard (or a given) schema");
    command->add_flag("--json", options->json, "Write the findings as JSON");
    command->add_option("--schema", options->schemaFile, "A schema text to validate against")
        ->option_text("SCHEMA");
    command->add_flag("--strict", options->strict,
                      "Report keys that the standard schema does not declare as findings");
    command->add_option("FILE", options->files, "The settings files")->required();
    return {command, [options](Session& session) { return RunCheck(session, *options); }};
}

}  // namespace pdfsettings_tool
