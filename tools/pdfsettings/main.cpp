// pdfsettings: the command-line host of the settings component.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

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

// The editor, in the form of the other commands.
Command AddEdit(CLI::App& app) {
    auto options = std::make_shared<EditOptions>();
    CLI::App* words = AddEditCommand(app, *options);
    return {words, [options](Session& session) { return RunEdit(session, *options); }};
}

// The commands, in the order the help lists them.
using AddCommand = Command (*)(CLI::App&);
constexpr AddCommand kCommands[] = {
    AddHelpCommand, AddDirCommand,   AddListCommand,   AddShowCommand,
    AddFmtCommand,  AddCheckCommand, AddSetCommand,    AddUnsetCommand,
    AddNewCommand,  AddDiffCommand,  AddSchemaCommand, AddEdit,
};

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

    std::vector<Command> commands;
    for (const AddCommand add : kCommands) commands.push_back(add(app));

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
            const CLI::App* parsed = app.get_subcommands().front();
            for (const Command& command : commands) {
                if (command.words == parsed) status = command.run(session);
            }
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
