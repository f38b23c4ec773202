// Output for people and for pipes: aligned columns, colour only on a
// terminal, and bytes written unchanged.
#ifndef PDFSETTINGS_TOOL_OUTPUT_H
#define PDFSETTINGS_TOOL_OUTPUT_H

#include <ostream>
#include <string>
#include <vector>

namespace pdfsettings_tool {

enum class ColourChoice { Automatic, Always, Never };
// The --color option of the run; Automatic unless set.
void SetColourChoice(ColourChoice choice);

// Colours the markers of `check` and `diff` the way git does, when enabled.
class Palette {
public:
    explicit Palette(bool enabled) : enabled_(enabled) {}
    // Always or never as chosen; automatically, enabled when standard output
    // is a terminal, NO_COLOR is not set and TERM is not "dumb".
    static Palette ForStandardOutput();
    std::string Red(const std::string& text) const;
    std::string Green(const std::string& text) const;

private:
    bool enabled_;
};

// Rows of cells in columns padded to the widest cell, two blanks apart; the
// last cell of a row is not padded.
std::string AlignedRows(const std::vector<std::vector<std::string>>& rows);

// Writes the bytes to standard output exactly as they are.
void WriteStandardOutput(const std::string& bytes);
// The whole of standard input.
std::string ReadStandardInput();
// The whole of a file; ToolError when it cannot be read.
std::string ReadWholeFile(const std::string& path);

}  // namespace pdfsettings_tool

#endif
