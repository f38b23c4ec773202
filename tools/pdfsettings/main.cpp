// pdfsettings: the command-line host of the settings component.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>

#include "books.h"
#include "commands.h"
#include "edit_command.h"
#include "host_platform.h"
#include "tool_error.h"

#ifndef PDFSETTINGS_TOOL_VERSION
#define PDFSETTINGS_TOOL_VERSION "unknown"
#endif

namespace {

using namespace pdfsettings_tool;

constexpr const char* kDescription =
    "Reads, checks, changes and writes PDF conversion settings (.joboptions files) and lists the\n"
    "installed ones, through the pdfsettings component. FILE - reads standard input.\n"
    "Exit status: 0 success, 1 findings or differences, 2 bad usage or a failure.";

void PrintVersion(const std::string& libraryOption) {
    std::cout << "pdfsettings " << PDFSETTINGS_TOOL_VERSION << "\n";
    try {
        const Component component(libraryOption);
        std::cout << "component " << component.Version() << " (" << component.Path() << ")\n";
    } catch (const ToolError& error) {
        std::cout << "component not loaded: " << error.what() << "\n";
    }
}

// A test hook: with PDFSETTINGS_TOOL_CHECK_BOOKS set, a run that leaves any
// host object alive fails, so the end-to-end tests catch leaks in every command.
int CheckBooks(int status) {
    const char* wanted = std::getenv("PDFSETTINGS_TOOL_CHECK_BOOKS");
    if (wanted == nullptr || *wanted == '\0') return status;
    const kovhost::Books books = kovhost::GetBooks();
    if (books.AllZero()) return status;
    std::cerr << "pdfsettings: host objects left alive: " << books.containers << " containers, "
              << books.atoms << " atoms, " << books.errors << " errors, " << books.sharedBuffers
              << " shared buffers, " << books.memoryBlocks << " memory blocks\n";
    return 3;
}

int Main(int argc, char** argv) {
    UseBinaryStandardStreams();
    CLI::App app{kDescription, "pdfsettings"};
    app.fallthrough();
    // The same command line on every system: a leading '/' is a path (or a
    // joboptions name in a value), never an option, on Windows too.
    app.allow_windows_style_options(false);
    app.require_subcommand(0, 1);
    app.set_help_all_flag("--help-all", "Print the help of every command");

    std::string library;
    bool version = false;
    app.add_option("--library", library,
                   "The component library; else $PDFSETTINGS_LIBRARY, else beside the executable "
                   "or in the install's library folder")
        ->option_text("PATH");
    app.add_flag("--version", version, "Print the tool's and the component's versions");

    app.add_subcommand("dir", "Print the user's settings folder");

    ListOptions list;
    auto* listCommand = app.add_subcommand("list", "List the installed settings files");
    listCommand->add_flag("--json", list.json, "Write the entries as JSON");
    listCommand
        ->add_option("--overrides", list.overrides,
                     "The administrator's subkey of settings-name overrides")
        ->option_text("SUBKEY");

    ShowOptions show;
    auto* showCommand = app.add_subcommand("show", "Print the settings of a file");
    showCommand->add_flag("--json", show.json, "Write the settings dictionary as JSON");
    showCommand->add_option("FILE", show.file, "The settings file")->required();

    FmtOptions fmt;
    auto* fmtCommand = app.add_subcommand("fmt", "Write the canonical joboptions text of a file");
    fmtCommand->add_option("FILE", fmt.file, "The settings file")->required();
    auto* fmtOut =
        fmtCommand->add_option("-o,--output", fmt.out, "Write to OUT instead of standard output")
            ->option_text("OUT");
    fmtCommand->add_flag("-i,--in-place", fmt.inPlace, "Write the text back into FILE")
        ->excludes(fmtOut);

    CheckOptions check;
    auto* checkCommand =
        app.add_subcommand("check", "Validate files against the standard (or a given) schema");
    checkCommand->add_flag("--json", check.json, "Write the findings as JSON");
    checkCommand->add_option("--schema", check.schemaFile, "A schema text to validate against")
        ->option_text("SCHEMA");
    checkCommand->add_option("FILE", check.files, "The settings files")->required();

    SetOptions set;
    auto* setCommand = app.add_subcommand(
        "set", "Merge KEY=VALUE pairs into a file, validate, and write only when valid");
    setCommand->add_option("FILE", set.file, "The settings file (written back unless -o)")
        ->required();
    setCommand
        ->add_option("KEY=VALUE", set.assignments,
                     "A key (ColorImageDict.QFactor for a nested one) and one joboptions value: "
                     "/Name, (text), <hex>, a number, true, false, [ ... ], << ... >>")
        ->required();
    setCommand->add_option("-o,--output", set.out, "Write to OUT instead (- for standard output)")
        ->option_text("OUT");

    NewOptions made;
    auto* newCommand = app.add_subcommand("new", "Write a settings file with the default settings");
    newCommand->add_option("-o,--output", made.out, "Write to OUT instead of standard output")
        ->option_text("OUT");

    DiffOptions diff;
    auto* diffCommand =
        app.add_subcommand("diff", "Print the keys whose values differ between two settings files");
    diffCommand->add_flag("--json", diff.json, "Write the differences as JSON");
    diffCommand->add_option("FILE1", diff.first, "The first settings file")->required();
    diffCommand->add_option("FILE2", diff.second, "The second settings file")->required();

    SchemaOptions schema;
    auto* schemaCommand = app.add_subcommand(
        "schema", "Print what the standard schema allows for KEY (every key without one)");
    schemaCommand->add_flag("--json", schema.json, "Write the description as JSON");
    schemaCommand->add_option("KEY", schema.key,
                              "A settings key, or a path such as ColorImageDict.QFactor");

    EditOptions edit;
    AddEditCommand(app, edit);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        std::cerr << "pdfsettings: " << error.what() << "\n"
                  << "Run with --help for more information.\n";
        return 2;
    }

    if (version) {
        PrintVersion(library);
        return 0;
    }
    if (app.get_subcommands().empty()) {
        std::cerr << "pdfsettings: a command is required\n" << app.help();
        return 2;
    }

    int status = 2;
    {
        Session session(library);
        try {
            const CLI::App* command = app.get_subcommands().front();
            const std::string name = command->get_name();
            if (name == "dir") status = RunDir(session);
            if (name == "list") status = RunList(session, list);
            if (name == "show") status = RunShow(session, show);
            if (name == "fmt") status = RunFmt(session, fmt);
            if (name == "check") status = RunCheck(session, check);
            if (name == "set") status = RunSet(session, set);
            if (name == "new") status = RunNew(session, made);
            if (name == "diff") status = RunDiff(session, diff);
            if (name == "schema") status = RunSchema(session, schema);
            if (name == "edit") status = RunEdit(session, edit);
        } catch (const ToolError& error) {
            std::cout.flush();
            std::cerr << "pdfsettings: " << error.what() << "\n";
            status = 2;
        } catch (const std::exception& error) {
            std::cout.flush();
            std::cerr << "pdfsettings: " << error.what() << "\n";
            status = 2;
        }
    }
    std::cout.flush();
    return CheckBooks(status);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Main(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "pdfsettings: " << error.what() << "\n";
    } catch (...) {
        std::cerr << "pdfsettings: unknown failure\n";
    }
    return 2;
}
