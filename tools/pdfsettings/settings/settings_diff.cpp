/*
 * Compares two dictionaries in two passes at each level: one over the first dictionary's entries
 * for keys that are gone or differ, one over the second's for keys that are new. DiffSettings
 * starts the recursion with an empty path. All levels append to one list, so nested differences
 * stand at the place of their parent key.
 */
#include "settings/settings_diff.h"

#include <unordered_map>

#include "values/value_text.h"

namespace pdfsettings_tool {
namespace {

using Index = std::unordered_map<std::string, const Value*>;

// Holds pointers into dict, so the index is valid only while dict stays unchanged. With a repeated
// key, emplace keeps the first entry.
Index IndexOf(const Value& dict) {
    Index index;
    index.reserve(dict.entries.size());
    for (const auto& entry : dict.entries) index.emplace(entry.first, &entry.second);
    return index;
}

void DiffInto(const std::string& path, const Value& first, const Value& second,
              std::vector<Difference>& out) {
    const Index firstKeys = IndexOf(first);
    const Index secondKeys = IndexOf(second);
    // A=1, B=2 against B=3, C=4 gives A removed, B changed, C added.
    for (const auto& entry : first.entries) {
        const std::string key = ChildPath(path, entry.first);
        auto other = secondKeys.find(entry.first);
        if (other == secondKeys.end()) {
            // A dictionary missing on the other side is reported whole under its own key, not key
            // by key.
            out.push_back({key, Difference::Change::Removed, entry.second, Value()});
        } else if (entry.second.IsDict() && other->second->IsDict()) {
            DiffInto(key, entry.second, *other->second, out);
        } else if (entry.second != *other->second) {
            out.push_back({key, Difference::Change::Changed, entry.second, *other->second});
        }
    }
    for (const auto& entry : second.entries) {
        if (firstKeys.count(entry.first) == 0) {
            out.push_back(
                {ChildPath(path, entry.first), Difference::Change::Added, Value(), entry.second});
        }
    }
}

}  // namespace

std::vector<Difference> DiffSettings(const Value& first, const Value& second) {
    std::vector<Difference> out;
    DiffInto("", first, second, out);
    return out;
}

const char* ChangeName(Difference::Change change) {
    switch (change) {
        case Difference::Change::Changed:
            return "changed";
        case Difference::Change::Removed:
            return "removed";
        case Difference::Change::Added:
            return "added";
    }
    return "";
}

}  // namespace pdfsettings_tool
