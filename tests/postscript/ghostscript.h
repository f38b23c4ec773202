// A real PostScript interpreter, Ghostscript, as the reader of joboptions
// texts: each text runs after a prelude whose "settarvekparams" dumps the
// dictionary it is handed and the rest of the file in a form that
// settings_dump.h reads.
#ifndef PDFSETTINGS_TESTS_POSTSCRIPT_GHOSTSCRIPT_H
#define PDFSETTINGS_TESTS_POSTSCRIPT_GHOSTSCRIPT_H

#include <optional>
#include <string>
#include <vector>

namespace postscript_test {

// How the interpreter took one text.
struct InterpreterReading {
    bool ranOperator = false;  // the dump was made: the operator ran
    std::string dump;          // the dictionary's dump, as settings_dump.h reads it
    std::string rest;          // the bytes of the file behind the operator
    bool failed = false;       // an error stopped the text
};

// The command that starts Ghostscript ($PDFSETTINGS_GHOSTSCRIPT, else gs),
// when it answers; none when there is no interpreter to run.
std::optional<std::string> FindGhostscript();

// Runs every text in one interpreter, each on its own, under -dSAFER with
// reading allowed in a temporary folder; one reading per text, in order.
// An interpreter that fails as a whole fails the test and answers nothing.
std::vector<InterpreterReading> ReadWithGhostscript(const std::string& command,
                                                    const std::vector<std::string>& texts);

}  // namespace postscript_test

#endif
