#include "io/output.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

#include "base/tool_error.h"
#include "base/unicode.h"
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

std::string ReadStandardInput() {
    std::string bytes;
    char piece[65536];
    size_t count = 0;
    while ((count = std::fread(piece, 1, sizeof piece, stdin)) > 0) bytes.append(piece, count);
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
    if (!in) throw ToolError(PrintableName(path) + ": " + std::strerror(errno));
    std::string bytes;
    char piece[65536];
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        bytes.append(piece, static_cast<size_t>(in.gcount()));
    }
    // What was read so far is not the file.
    if (in.bad()) throw ToolError(PrintableName(path) + ": cannot read it to its end");
    return bytes;
}

}  // namespace pdfsettings_tool
