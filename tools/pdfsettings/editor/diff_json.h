// The differences between two settings dictionaries as `diff --json`
// writes them (defined with that command).
#ifndef PDFSETTINGS_EDITOR_DIFF_JSON_H
#define PDFSETTINGS_EDITOR_DIFF_JSON_H

#include <vector>

#include "settings/settings_diff.h"
#include "values/value_json.h"

namespace pdfsettings_tool {

Json DifferencesJson(const std::vector<Difference>& differences);

}  // namespace pdfsettings_tool

#endif
