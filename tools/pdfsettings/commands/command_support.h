// What several commands share: writing settings out, printing findings,
// and keeping set and unset off the trailer.
#ifndef PDFSETTINGS_TOOL_COMMAND_SUPPORT_H
#define PDFSETTINGS_TOOL_COMMAND_SUPPORT_H

#include <string>
#include <vector>

#include "host/session.h"
#include "values/key_path.h"

namespace pdfsettings_tool {

// Findings as text lines "FILE: KEY: MESSAGE", the key red on a terminal.
void PrintFindings(const std::string& file, const std::vector<Finding>& findings);

// ToolError for a path that is the trailer entry: what it holds is written
// after the settings as PostScript that runs, so set and unset leave it be.
void RefuseTrailerKey(const std::vector<PathStep>& steps, const std::string& argument);

// A changed file written back (or to out, "-" for standard output) when
// there are no findings: 0; else the findings printed: 1.
int WriteWhenValid(Session& session, KOVContainer settings, const std::vector<Finding>& findings,
                   const std::string& file, const std::string& out);

// The settings as joboptions text to standard output, or written by the
// component to a file when out names one (other than "-").
void Emit(Session& session, KOVContainer settings, const std::string& out);

}  // namespace pdfsettings_tool

#endif
