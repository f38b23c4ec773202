// Changes to a settings dictionary held as a Value tree, at key paths that
// may pass through arrays (OtherNamespaces[0].MetricUnit).
#ifndef PDFSETTINGS_TOOL_SETTINGS_EDIT_H
#define PDFSETTINGS_TOOL_SETTINGS_EDIT_H

#include <vector>

#include "values/key_path.h"
#include "values/value.h"

namespace pdfsettings_tool {

// Puts the value at the path below root, making the dictionaries that are
// missing on the way; ToolError when the path passes through a value that
// is no dictionary, or names an array member that does not exist.
void AssignAt(Value& root, const std::vector<PathStep>& steps, Value value);
// Removes what the path names; ToolError when it names nothing, with the
// nearest keys that are there.
void RemoveAt(Value& root, const std::vector<PathStep>& steps);

}  // namespace pdfsettings_tool

#endif
