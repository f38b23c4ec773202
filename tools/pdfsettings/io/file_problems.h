// Why a file could not be read or written, in the system's words. The
// component reports only that a file operation failed ("Error"); the tool
// looks at the file and its folder afterwards to tell the user why.
#ifndef PDFSETTINGS_TOOL_FILE_PROBLEMS_H
#define PDFSETTINGS_TOOL_FILE_PROBLEMS_H

#include <string>

namespace pdfsettings_tool {

// "No such file or directory", "Is a directory", "Permission denied", ...;
// empty when the file can be opened for reading.
std::string ReadProblem(const std::string& path);
// The same for writing a settings file to path the way the component
// writes (a new file in the same folder put in place of the old one); empty
// when nothing in the way can be found.
std::string WriteProblem(const std::string& path);

// The text a failed read or write of the file reported, word for word, with
// the reason added when one is found: "TEXT (cannot read: REASON)".
std::string WithReadReason(const std::string& path, const std::string& reported);
std::string WithWriteReason(const std::string& path, const std::string& reported);

}  // namespace pdfsettings_tool

#endif
