#include "io/output.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>
#include <system_error>

#include "base/tool_error.h"
#include "base/unicode.h"
#include "io/memory_bound.h"
#include "platform/host_platform.h"

namespace pdfsettings_tool {

namespace {

ColourChoice colourChoice = ColourChoice::Automatic;

}  // namespace

void SetColourChoice(ColourChoice choice) {
    colourChoice = choice;
}

Palette Palette::ForStandardOutput() {
    if (colourChoice != ColourChoice::Automatic)
        return Palette(colourChoice == ColourChoice::Always);
    const char* noColor = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    const bool colourWanted = (noColor == nullptr || *noColor == '\0') &&
                              (term == nullptr || std::string(term) != "dumb");
    return Palette(colourWanted && StandardOutputIsTerminal());
}

std::string Palette::Red(const std::string& text) const {
    return enabled_ ? "\x1b[31m" + text + "\x1b[m" : text;
}

std::string Palette::Green(const std::string& text) const {
    return enabled_ ? "\x1b[32m" + text + "\x1b[m" : text;
}

std::string AlignedRows(const std::vector<std::vector<std::string>>& rows) {
    std::vector<size_t> widths;
    for (const auto& row : rows) {
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        for (size_t i = 0; i + 1 < row.size(); ++i) {
            widths[i] = std::max(widths[i], DisplayWidth(row[i]));
        }
    }
    std::string out;
    for (const auto& row : rows) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            if (i + 1 < row.size()) line.append(widths[i] - DisplayWidth(row[i]) + 2, ' ');
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    return out;
}

void WriteStandardOutput(const std::string& bytes) {
    // Whether the bytes arrived is checked once for the whole run, when
    // standard output is closed (CheckedStandardOutput).
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::cout.flush();
}

namespace {

// Adds a piece read from the named source, refusing to hold more than a
// settings text may have or than memory allows: a source without end
// (/dev/zero) ends the run with an error, not with the system's killer.
void AppendRead(std::string& bytes, const char* piece, size_t count, const std::string& name) {
    const uint64_t most = MostInputBytes();
    if (count > most - bytes.size()) {
        throw ToolError(name + ": too large to read: more than " + std::to_string(most) + " bytes");
    }
    try {
        bytes.append(piece, count);
    } catch (const std::bad_alloc&) {
        throw ToolError(name + ": not enough memory to read it");
    }
}

}  // namespace

std::string ReadStandardInput() {
    std::string bytes;
    char piece[65536];
    size_t count = 0;
    while ((count = std::fread(piece, 1, sizeof piece, stdin)) > 0) {
        AppendRead(bytes, piece, count, "standard input");
    }
    if (std::ferror(stdin)) throw ToolError("cannot read standard input");
    return bytes;
}

std::string ReadWholeFile(const std::string& path) {
    const std::filesystem::path native = std::filesystem::u8path(path);
    // A folder opens as a stream that reads as empty.
    std::error_code ignored;
    if (std::filesystem::is_directory(native, ignored))
        throw ToolError(PrintableName(path) + ": " +
                        std::make_error_code(std::errc::is_a_directory).message());
    std::ifstream in(native, std::ios::binary);
    if (!in) {
        const std::string problem = OpenProblem(path, false);
        throw ToolError(PrintableName(path) + ": " +
                        (problem.empty() ? "cannot open it" : problem));
    }
    std::string bytes;
    char piece[65536];
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        AppendRead(bytes, piece, static_cast<size_t>(in.gcount()), PrintableName(path));
    }
    // What was read so far is not the file.
    if (in.bad()) throw ToolError(PrintableName(path) + ": cannot read it to its end");
    return bytes;
}

}  // namespace pdfsettings_tool
