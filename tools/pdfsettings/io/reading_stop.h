// Where the component's joboptions reader gives up on a text, found by
// walking the text the way that reader reads it, so that an error can say
// which line and column to look at. The component only says why.
#ifndef PDFSETTINGS_TOOL_READING_STOP_H
#define PDFSETTINGS_TOOL_READING_STOP_H

#include <cstddef>
#include <optional>
#include <string>

namespace pdfsettings_tool {

// The byte offset at which reading the text fails, or nothing when the walk
// finds no failure (the reader's reason may then lie elsewhere).
std::optional<size_t> WhereReadingStops(const std::string& text);

// "line 3, column 7" of a byte offset (lines end at LF, CR or CR LF; the
// column counts characters, starting at 1).
std::string LineAndColumn(const std::string& text, size_t offset);

}  // namespace pdfsettings_tool

#endif
