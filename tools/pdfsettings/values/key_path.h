// Key paths as findings and `show` write them: key names with '.' between
// dictionary levels and [i] for array members, OtherNamespaces[0].MetricUnit.
#ifndef PDFSETTINGS_TOOL_KEY_PATH_H
#define PDFSETTINGS_TOOL_KEY_PATH_H

#include <cstddef>
#include <string>
#include <vector>

namespace pdfsettings_tool {

struct PathStep {
    std::string key;  // a dictionary key, or empty for an array member
    size_t index = 0;
    bool IsMember() const { return key.empty(); }
};

// The steps of a path; ToolError naming the path and what is wrong with it.
// The first step is a key; a key name holds no joboptions delimiter.
std::vector<PathStep> ParseKeyPath(const std::string& path);
std::string KeyPathText(const std::vector<PathStep>& steps);

// Whether a text can be a key name in a joboptions file.
bool IsKeyName(const std::string& name);

// Up to `count` of the candidates nearest to the word (edit distance, case
// not counted), nearest first, leaving out those too far to be a typo.
std::vector<std::string> Nearest(const std::string& word,
                                 const std::vector<std::string>& candidates, size_t count = 3);
// " (did you mean A, B or C?)", or nothing when no candidate is near; each
// suggestion written after the prefix (a parent path, "" for none).
std::string DidYouMean(const std::string& word, const std::vector<std::string>& candidates,
                       const std::string& prefix = "");

}  // namespace pdfsettings_tool

#endif
