// The keys whose values differ between two settings dictionaries.
#ifndef PDFSETTINGS_TOOL_SETTINGS_DIFF_H
#define PDFSETTINGS_TOOL_SETTINGS_DIFF_H

#include <string>
#include <vector>

#include "values/value.h"

namespace pdfsettings_tool {

struct Difference {
    enum class Change { Changed, Removed, Added };
    std::string key;  // key path, '.' between dictionary levels
    Change change = Change::Changed;
    Value oldValue;  // empty for Added
    Value newValue;  // empty for Removed
};

// Dictionaries are descended key by key; every other value is compared as a
// whole. The order is that of the first dictionary, then the keys that only
// the second one has, at every level.
std::vector<Difference> DiffSettings(const Value& first, const Value& second);

const char* ChangeName(Difference::Change change);

}  // namespace pdfsettings_tool

#endif
