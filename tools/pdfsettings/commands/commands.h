// The tool's commands. Each answers its exit status: 0 success, 1 findings
// or differences, 2 failure (raised as ToolError and printed by main).
#ifndef PDFSETTINGS_TOOL_COMMANDS_H
#define PDFSETTINGS_TOOL_COMMANDS_H

#include <optional>
#include <string>
#include <vector>

#include "host/session.h"
#include "values/key_path.h"

namespace pdfsettings_tool {

struct ListOptions {
    bool json = false;
    bool names = false;  // only the names, one a line
    std::optional<std::string> overrides;
};
struct ShowOptions {
    bool json = false;
    std::string file;
};
struct FmtOptions {
    std::vector<std::string> files;  // one, or any number with check
    std::string out;
    bool inPlace = false;
    bool check = false;
};
struct CheckOptions {
    bool json = false;
    std::string schemaFile;
    std::vector<std::string> files;
    bool strict = false;  // undeclared keys are findings too
};
struct SetOptions {
    std::string file;
    std::vector<std::string> assignments;
    std::string out;
    bool force = false;       // keys the standard schema does not declare
    std::string trailerFile;  // the text after the settings, on purpose
};
struct UnsetOptions {
    std::string file;
    std::vector<std::string> keys;
    std::string out;
};
struct NewOptions {
    std::string out;
};
struct DiffOptions {
    bool json = false;
    std::string first;
    std::string second;
};
struct SchemaOptions {
    bool json = false;
    std::string key;
};

int RunDir(Session& session);
int RunList(Session& session, const ListOptions& options);
int RunShow(Session& session, const ShowOptions& options);
int RunFmt(Session& session, const FmtOptions& options);
int RunCheck(Session& session, const CheckOptions& options);
int RunSet(Session& session, const SetOptions& options);
int RunUnset(Session& session, const UnsetOptions& options);
int RunNew(Session& session, const NewOptions& options);
int RunDiff(Session& session, const DiffOptions& options);
int RunSchema(Session& session, const SchemaOptions& options);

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
