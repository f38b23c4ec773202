/*
 * Splits key paths into steps, joins steps back into text, and ranks candidate names for spelling
 * suggestions. ParseKeyPath passes each key through IsKeyName, which refuses empty names; that
 * leaves the empty key free to mark an array member. DidYouMean only words the list that Nearest
 * has picked and ordered.
 */
#include "values/key_path.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/tool_error.h"
#include "base/unicode.h"

namespace pdfsettings_tool {
namespace {

constexpr size_t kMaxKeyBytes = 255;

std::string Lower(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Counts the single-byte insertions, deletions and replacements between two texts, keeping one row
// of the usual table. After round i, row[j] is the cost of turning the first i bytes of a into the
// first j bytes of b.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // This is still the previous round's value; it is saved before being overwritten
            // because it is the diagonal for the next j.
            const size_t above = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

bool IsKeyName(const std::string& name) {
    if (name.empty() || name.size() > kMaxKeyBytes) return false;
    for (char c : name) {
        if (c == '\0' || std::strchr("()<>[]{}/% \t\r\n\f", c) != nullptr) return false;
    }
    return true;
}

// A[0].B gives the key A, the member 0 and the key B. Each round of the outer loop reads one key
// and the members that follow it.
std::vector<PathStep> ParseKeyPath(const std::string& path) {
    std::vector<PathStep> steps;
    size_t pos = 0;
    const auto fail = [&path](const std::string& why) -> ToolError {
        return ToolError("not a key path: " + path + " (" + why + ")");
    };
    for (;;) {
        const size_t end = path.find_first_of(".[", pos);
        // When no separator is left, end is npos and substr cuts the oversized length down to the
        // rest of the path.
        const std::string key = path.substr(pos, end - pos);
        if (!IsKeyName(key)) {
            if (key.empty()) throw fail("a key name is missing");
            if (key.size() > kMaxKeyBytes) throw fail("a key name is longer than 255 bytes");
            throw fail("a key name holds a delimiter");
        }
        steps.push_back({key, 0});
        pos = end;
        while (pos != std::string::npos && path[pos] == '[') {
            const size_t close = path.find(']', pos);
            const std::string digits = path.substr(pos + 1, close - pos - 1);
            // Nine digits at most keep the number below 2^32, so stoul cannot overflow.
            if (close == std::string::npos || digits.empty() || digits.size() > 9 ||
                !std::all_of(digits.begin(), digits.end(),
                             [](char c) { return c >= '0' && c <= '9'; })) {
                throw fail("an array member is written [0], [1], ...");
            }
            steps.push_back({"", static_cast<size_t>(std::stoul(digits))});
            // npos stands for the end of the path and stops both this loop and the parse.
            pos = close + 1 < path.size() ? close + 1 : std::string::npos;
        }
        if (pos == std::string::npos) return steps;
        // Reached with another character only after a member, as in A[0]B.
        if (path[pos] != '.') throw fail("'.' or '[' must follow a key or a member");
        // After a trailing '.', pos equals the path length, so the next round finds an empty key
        // and fails.
        ++pos;
    }
}

std::string KeyPathText(const std::vector<PathStep>& steps) {
    std::string text;
    for (const PathStep& step : steps) {
        if (step.IsMember()) {
            text += "[" + std::to_string(step.index) + "]";
        } else {
            text += (text.empty() ? "" : ".") + step.key;
        }
    }
    return text;
}

std::vector<std::string> Nearest(const std::string& word,
                                 const std::vector<std::string>& candidates, size_t count) {
    const std::string lowered = Lower(word);
    // A third of the word may be wrong, at least one letter; anything more is no typo.
    const size_t limit = std::max<size_t>(1, word.size() / 3);
    std::vector<std::pair<size_t, std::string>> near;
    for (const std::string& candidate : candidates) {
        const size_t distance = EditDistance(lowered, Lower(candidate));
        if (distance <= limit) near.emplace_back(distance, candidate);
    }
    // Sorting comes before the cut to count, or a nearer candidate late in the list could be lost.
    // Being stable, it leaves equally distant candidates in their given order.
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (size_t i = 0; i < near.size() && i < count; ++i) out.push_back(near[i].second);
    return out;
}

std::string DidYouMean(const std::string& word, const std::vector<std::string>& candidates,
                       const std::string& prefix) {
    const std::vector<std::string> near = Nearest(word, candidates);
    if (near.empty()) return std::string();
    std::string text = " (did you mean ";
    for (size_t i = 0; i < near.size(); ++i) {
        if (i > 0) text += i + 1 == near.size() ? " or " : ", ";
        text += (prefix.empty() ? "" : prefix + ".") + near[i];
    }
    return text + "?)";
}

}  // namespace pdfsettings_tool
