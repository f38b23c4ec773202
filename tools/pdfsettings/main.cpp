// pdfsettings: the command-line host of the settings component.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "base/tool_error.h"
#include "base/unicode.h"
#include "books.h"
#include "commands/commands.h"
#include "editor/edit_command.h"
#include "io/output.h"
#include "io/standard_output.h"
#include "platform/host_platform.h"
#include "values/key_path.h"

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
        const int32_t number = component.Version();
        // The number holds the parts a byte each: 66304 is 0x10300, version 1.3.0.
        std::cout << "component " << ((number >> 16) & 0xFFFF) << "." << ((number >> 8) & 0xFF)
                  << "." << (number & 0xFF) << " (" << number << ", " << component.Path() << ")\n";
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

// The command a command line names: its first word that is no option and
// no option's value; empty when it has none.
std::string CommandWord(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word == "--library" || word == "--color") {
            ++i;
            continue;
        }
        if (word.empty() || word[0] != '-') return word;
    }
    return std::string();
}

// The help of one command, or of the tool; ToolError for an unknown command.
int RunHelp(const CLI::App& app, const std::string& name) {
    if (name.empty()) {
        // Not app.help(), which gives the help of the command that was run: help itself.
        std::cout << app.get_formatter()->make_help(&app, "pdfsettings",
                                                    CLI::AppFormatMode::Normal);
        return 0;
    }
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands({})) names.push_back(command->get_name());
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        throw ToolError("no command " + name + DidYouMean(name, names));
    }
    std::cout << app.get_subcommand(name)->help("pdfsettings");
    return 0;
}

int RunCommandLine(int argc, char** argv) {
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
    std::string colour = "auto";
    app.add_option("--color", colour,
                   "Colour the markers of check and diff: auto (on a terminal, unless NO_COLOR "
                   "is set or TERM is dumb), always or never")
        ->check(CLI::IsMember({"auto", "always", "never"}))
        ->option_text("WHEN");

    std::string helpTopic;
    auto* helpCommand = app.add_subcommand("help", "Print the help of the tool or of a command");
    helpCommand->add_option("COMMAND", helpTopic, "The command");

    app.add_subcommand("dir", "Print the user's settings folder");

    ListOptions list;
    auto* listCommand = app.add_subcommand("list", "List the installed settings files");
    auto* listJson = listCommand->add_flag("--json", list.json, "Write the entries as JSON");
    listCommand
        ->add_flag("--names", list.names,
                   "Print only the settings names, one a line (for scripts and completion)")
        ->excludes(listJson);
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
    fmtCommand->add_option("FILE", fmt.files, "The settings file (several with --check)")
        ->required();
    auto* fmtOut =
        fmtCommand->add_option("-o,--output", fmt.out, "Write to OUT instead of standard output")
            ->option_text("OUT");
    auto* fmtInPlace =
        fmtCommand->add_flag("-i,--in-place", fmt.inPlace, "Write the text back into FILE")
            ->excludes(fmtOut);
    fmtCommand
        ->add_flag("--check", fmt.check,
                   "Write nothing; name each file whose text is not canonical (exit status 1)")
        ->excludes(fmtOut)
        ->excludes(fmtInPlace);

    CheckOptions check;
    auto* checkCommand =
        app.add_subcommand("check", "Validate files against the standard (or a given) schema");
    checkCommand->add_flag("--json", check.json, "Write the findings as JSON");
    checkCommand->add_option("--schema", check.schemaFile, "A schema text to validate against")
        ->option_text("SCHEMA");
    checkCommand->add_flag("--strict", check.strict,
                           "Report keys that the standard schema does not declare as findings");
    checkCommand->add_option("FILE", check.files, "The settings files")->required();

    SetOptions set;
    auto* setCommand = app.add_subcommand(
        "set", "Merge KEY=VALUE pairs into a file, validate, and write only when valid");
    setCommand->add_option("FILE", set.file, "The settings file (written back unless -o)")
        ->required();
    setCommand->add_option("KEY=VALUE", set.assignments,
                           "A key path as show prints it (ColorImageDict.QFactor, "
                           "OtherNamespaces[0].MetricUnit) and one joboptions value: "
                           "/Name, (text), <hex>, a number, true, false, [ ... ], << ... >>");
    setCommand->add_option("-o,--output", set.out, "Write to OUT instead (- for standard output)")
        ->option_text("OUT");
    setCommand->add_flag("--force", set.force,
                         "Set keys that the standard schema does not declare");
    setCommand
        ->add_option("--trailer", set.trailerFile,
                     "Put the bytes of PATH after the settings (the page-device block): "
                     "PostScript that the interpreter runs, written as it is")
        ->option_text("PATH");

    UnsetOptions unset;
    auto* unsetCommand =
        app.add_subcommand("unset", "Remove keys from a file, validate, and write only when valid");
    unsetCommand->add_option("FILE", unset.file, "The settings file (written back unless -o)")
        ->required();
    unsetCommand
        ->add_option("KEY", unset.keys,
                     "A key path as show prints it: ColorImageDict.QFactor, "
                     "OtherNamespaces[0].MetricUnit")
        ->required();
    unsetCommand
        ->add_option("-o,--output", unset.out, "Write to OUT instead (- for standard output)")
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

    // An unknown command is answered with the nearest ones, as git does.
    const std::string word = CommandWord(argc, argv);
    if (!word.empty()) {
        std::vector<std::string> names;
        for (const CLI::App* command : app.get_subcommands({})) {
            names.push_back(command->get_name());
        }
        if (std::find(names.begin(), names.end(), word) == names.end()) {
            std::cerr << "pdfsettings: no command " << Printable(word)
                      << Printable(DidYouMean(word, names)) << "\n"
                      << "Run with --help for more information.\n";
            return 2;
        }
    }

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
    if (setCommand->parsed() && set.assignments.empty() && set.trailerFile.empty()) {
        std::cerr << "pdfsettings: KEY=VALUE is required\n"
                  << "Run with --help for more information.\n";
        return 2;
    }
    if (app.get_subcommands().empty()) {
        std::cerr << "pdfsettings: a command is required\n" << app.help();
        return 2;
    }

    SetColourChoice(colour == "always"  ? ColourChoice::Always
                    : colour == "never" ? ColourChoice::Never
                                        : ColourChoice::Automatic);
    int status = 2;
    {
        Session session(library);
        try {
            const CLI::App* command = app.get_subcommands().front();
            const std::string name = command->get_name();
            if (name == "help") status = RunHelp(app, helpTopic);
            if (name == "dir") status = RunDir(session);
            if (name == "list") status = RunList(session, list);
            if (name == "show") status = RunShow(session, show);
            if (name == "fmt") status = RunFmt(session, fmt);
            if (name == "check") status = RunCheck(session, check);
            if (name == "set") status = RunSet(session, set);
            if (name == "unset") status = RunUnset(session, unset);
            if (name == "new") status = RunNew(session, made);
            if (name == "diff") status = RunDiff(session, diff);
            if (name == "schema") status = RunSchema(session, schema);
            if (name == "edit") status = RunEdit(session, edit);
        } catch (const std::exception& error) {
            // Names of files, keys and values in the text reach a terminal.
            std::cout.flush();
            std::cerr << "pdfsettings: " << Printable(error.what()) << "\n";
            status = 2;
        }
    }
    return status;
}

int Main(int argc, char** argv) {
    UseBinaryStandardStreams();
    CheckedStandardOutput output;
    const int status = output.Finish(RunCommandLine(argc, argv));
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
