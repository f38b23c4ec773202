// What several commands share: writing settings out, printing findings,
// and keeping set and unset off the trailer.
#include <cstring>
#include <iostream>

#include "base/tool_error.h"
#include "base/unicode.h"
#include "commands/command_support.h"
#include "commands/commands.h"
#include "host/host_values.h"
#include "io/file_problems.h"
#include "io/output.h"
#include "platform/host_platform.h"
#include "values/value_json.h"
#include "values/value_text.h"

namespace pdfsettings_tool {

// Prints nothing for an empty list. File name, key and message each pass through an escaping
// helper, and the colour is put around the key afterwards so that its codes are not escaped too.
void PrintFindings(const std::string& file, const std::vector<Finding>& findings) {
    const Palette palette = Palette::ForStandardOutput();
    for (const Finding& f : findings) {
        std::cout << PrintableName(file) << ": " << palette.Red(Printable(f.key)) << ": "
                  << Printable(f.message) << "\n";
    }
}

// An empty name, "-" and a name for descriptor 1 all mean standard output; a negative descriptor
// means that out is an ordinary path.
void Emit(Session& session, KOVContainer settings, const std::string& out) {
    const int descriptor = WritableDescriptorNamed(out);
    if (out.empty() || out == "-" || descriptor == 1) {
        WriteStandardOutput(session.Calls().JobOptionsText(settings));
    } else if (descriptor >= 0) {
        const std::string text = session.Calls().JobOptionsText(settings);
        // The result is zero on success and otherwise an error number, which strerror turns into
        // words.
        const int failure = WriteDescriptorBytes(descriptor, text.data(), text.size());
        if (failure != 0) throw ToolError(PrintableName(out) + ": " + std::strerror(failure));
    } else {
        try {
            session.Calls().Write(settings, out);
        } catch (const ToolError& error) {
            throw ToolError(PrintableName(out) + ": " + WithWriteReason(out, error.what()));
        }
    }
}

// Callers pass the argument as typed, so that the message names what the user wrote; for any other
// path this returns without effect.
void RefuseTrailerKey(const std::vector<PathStep>& steps, const std::string& argument) {
    if (steps.size() == 1 && steps[0].key == "TarvekData") {
        throw ToolError(argument +
                        ": TarvekData is not a setting: it holds the PostScript written after "
                        "the settings, which the interpreter runs, so set and unset leave it be "
                        "(set --trailer PATH puts one there on purpose)");
    }
}

// The caller must have merged or validated already: this looks only at the findings it is given
// and does not check the settings itself.
int WriteWhenValid(Session& session, KOVContainer settings, const std::vector<Finding>& findings,
                   const std::string& file, const std::string& out) {
    if (!findings.empty()) {
        PrintFindings(file, findings);
        return 1;
    }
    // Standard input cannot be written back to, so for file "-" the empty out is passed on and
    // Emit prints the text.
    Emit(session, settings, out.empty() && file != "-" ? file : out);
    return 0;
}

}  // namespace pdfsettings_tool
