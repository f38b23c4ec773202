/*
 * Changes a tree of values in place at a parsed path. AssignAt and RemoveAt both rely on Walk,
 * which follows the steps from the root, checks each container it steps through and throws an
 * error naming the part of the path that failed. Both need at least one step, because they use
 * steps.back() and walk steps.size() - 1 steps to reach the parent.
 */
#include "settings/settings_edit.h"

#include <cstddef>

#include "base/tool_error.h"

namespace pdfsettings_tool {
namespace {

std::string Prefix(const std::vector<PathStep>& steps, size_t count) {
    return KeyPathText(
        std::vector<PathStep>(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(count)));
}

std::vector<std::string> KeysIn(const Value& dict) {
    std::vector<std::string> keys;
    for (const auto& entry : dict.entries) keys.push_back(entry.first);
    return keys;
}

// The value the first `count` steps name, which must be a container of the
// kind the next step needs; with create, missing dictionaries are made.
Value& Walk(Value& root, const std::vector<PathStep>& steps, size_t count, bool create) {
    Value* node = &root;
    for (size_t i = 0; i < count; ++i) {
        const PathStep& step = steps[i];
        if (step.IsMember()) {
            if (!node->IsArray()) throw ToolError(Prefix(steps, i) + " is not an array");
            if (step.index >= node->members.size()) {
                throw ToolError(Prefix(steps, i) + " has " + std::to_string(node->members.size()) +
                                " members, so no " + Prefix(steps, i + 1));
            }
            node = &node->members[step.index];
            continue;
        }
        if (!node->IsDict()) throw ToolError(Prefix(steps, i) + " is not a dictionary");
        Value* child = node->Find(step.key);
        if (child == nullptr) {
            if (!create) {
                throw ToolError("no key " + Prefix(steps, i + 1) +
                                DidYouMean(step.key, KeysIn(*node), Prefix(steps, i)));
            }
            node->entries.emplace_back(step.key, Value::Dict());
            // Fetched through back() after the insertion, because growing entries can move its
            // elements.
            child = &node->entries.back().second;
        }
        node = child;
    }
    return *node;
}

}  // namespace

void AssignAt(Value& root, const std::vector<PathStep>& steps, Value value) {
    // For A.B.C on an empty root this makes A and then B as empty dictionaries; C itself is added
    // below.
    Value& parent = Walk(root, steps, steps.size() - 1, true);
    const PathStep& last = steps.back();
    if (last.IsMember()) {
        // The second walk checks that the parent is an array and that the index exists, so a
        // member can be replaced but not appended.
        Walk(root, steps, steps.size(), false) = std::move(value);
        return;
    }
    // Walk checks the containers it steps through but not the one it returns, so the parent's kind
    // is tested here.
    if (!parent.IsDict()) {
        throw ToolError(Prefix(steps, steps.size() - 1) + " is not a dictionary");
    }
    if (Value* existing = parent.Find(last.key)) {
        *existing = std::move(value);
    } else {
        parent.entries.emplace_back(last.key, std::move(value));
    }
}

void RemoveAt(Value& root, const std::vector<PathStep>& steps) {
    Walk(root, steps, steps.size(), false);  // names what is missing
    Value& parent = Walk(root, steps, steps.size() - 1, false);
    const PathStep& last = steps.back();
    if (last.IsMember()) {
        // The full walk above has shown that the parent is an array and the index is in range.
        parent.members.erase(parent.members.begin() + static_cast<std::ptrdiff_t>(last.index));
        return;
    }
    for (auto it = parent.entries.begin(); it != parent.entries.end(); ++it) {
        if (it->first == last.key) {
            parent.entries.erase(it);
            return;
        }
    }
}

}  // namespace pdfsettings_tool
