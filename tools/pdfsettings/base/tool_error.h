// The one way the tool's commands fail: a text for standard error, after
// "pdfsettings: ", and exit status 2.
#ifndef PDFSETTINGS_TOOL_TOOL_ERROR_H
#define PDFSETTINGS_TOOL_TOOL_ERROR_H

#include <stdexcept>
#include <string>

namespace pdfsettings_tool {

class ToolError : public std::runtime_error {
public:
    explicit ToolError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace pdfsettings_tool

#endif
