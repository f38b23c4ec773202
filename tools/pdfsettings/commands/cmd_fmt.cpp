// fmt: one settings file written in its canonical text, to standard output,
// another file or back into itself; or files named whose text is not.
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
#include "values/value_text.h"

namespace pdfsettings_tool {
namespace {

struct FmtOptions {
    // The parser accepts several files in either mode; RunFmt enforces the limit of one.
    std::vector<std::string> files;  // one, or any number with check
    std::string out;
    bool inPlace = false;
    bool check = false;
};

// fmt --check: the files whose bytes are not their canonical text, named on
// standard output; unreadable ones on standard error.
int CheckCanonical(Session& session, const std::vector<std::string>& files) {
    bool unreadable = false;
    bool differs = false;
    for (const std::string& file : files) {
        // The try is inside the loop so that an unreadable file does not stop the rest from being
        // compared.
        try {
            const HostRef settings = session.OpenNamed(file, session.StandardSchema());
            // The settings object gives the canonical text, not the file's own bytes, so those are
            // fetched separately. ReadWholeFile needs the resolved path, and "-" has no path, so
            // its bytes come from the session.
            const std::string bytes =
                file == "-" ? session.StandardInput() : ReadWholeFile(session.Resolve(file));
            // An exact byte comparison: a difference in spacing or line ends alone is enough for
            // the file to be named.
            if (session.Calls().JobOptionsText(settings.get()) == bytes) continue;
            differs = true;
            std::cout << PrintableName(file) << "\n";
        } catch (const ToolError& error) {
            unreadable = true;
            // Keeps the names already printed ahead of this message when both streams go to one
            // place.
            std::cout.flush();
            std::cerr << "pdfsettings: " << Printable(error.what()) << "\n";
        }
    }
    // One unreadable file makes the status 2 even when others differ.
    return unreadable ? 2 : differs ? 1 : 0;
}

int RunFmt(Session& session, const FmtOptions& options) {
    // Must come before the count test, which would refuse the several files that --check allows.
    if (options.check) return CheckCanonical(session, options.files);
    if (options.files.size() != 1) {
        throw ToolError("fmt writes one file; --check takes several");
    }
    // Resolved once, so that with -i the path opened is also the path written.
    const std::string file = session.Resolve(options.files.front());
    if (options.inPlace && file == "-") {
        throw ToolError("fmt -i needs a file to write back, not standard input");
    }
    // Declared at function level so that what OpenForChange puts in it lasts until Emit has
    // finished writing. Without -i it stays as constructed.
    FileLock lock;
    const HostRef settings = options.inPlace
                                 ? session.OpenForChange(file, session.StandardSchema(), lock, true)
                                 : session.OpenNamed(file, session.StandardSchema());
    // With -i the parser has ruled out -o. Otherwise an empty out stands for standard output.
    Emit(session, settings.get(), options.inPlace ? file : options.out);
    return 0;
}

}  // namespace

Command AddFmtCommand(CLI::App& app) {
    auto options = std::make_shared<FmtOptions>();
    auto* command = app.add_subcommand("fmt", "Write the canonical joboptions text of a file");
    command->add_option("FILE", options->files, "The settings file (several with --check)")
        ->required();
    auto* out =
        command->add_option("-o,--output", options->out, "Write to OUT instead of standard output")
            ->option_text("OUT");
    // CLI11 rejects -i together with -o while parsing, so RunFmt need not choose between two
    // targets. --check excludes both in the same way, as it writes nothing.
    auto* inPlace =
        command->add_flag("-i,--in-place", options->inPlace, "Write the text back into FILE")
            ->excludes(out);
    command
        ->add_flag("--check", options->check,
                   "Write nothing; name each file whose text is not canonical (exit status 1)")
        ->excludes(out)
        ->excludes(inPlace);
    return {command, [options](Session& session) { return RunFmt(session, *options); }};
}

}  // namespace pdfsettings_tool
