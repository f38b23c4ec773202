#include "platform/wildcard_match_posix.h"

namespace platform_posix {

char16_t FoldCase(char16_t unit) {
    if (unit >= u'a' && unit <= u'z') return static_cast<char16_t>(unit - 0x20);
    if (unit < 0x80) return unit;
    // Latin-1: à..þ except ÷.
    if (unit >= 0xE0 && unit <= 0xFE && unit != 0xF7) return static_cast<char16_t>(unit - 0x20);
    if (unit == 0xFF) return 0x178;
    // Latin Extended-A: upper and lower case alternate.
    if (unit >= 0x100 && unit <= 0x17F && unit != 0x130 && unit != 0x131 && unit != 0x138 &&
        unit != 0x149 && unit != 0x17F) {
        const bool oddUpper = (unit >= 0x139 && unit <= 0x148) || (unit >= 0x179 && unit <= 0x17E);
        const bool lower = oddUpper ? (unit % 2 == 0) : (unit % 2 == 1);
        return lower ? static_cast<char16_t>(unit - 1) : unit;
    }
    // Greek: α..ω (final sigma to sigma).
    if (unit == 0x3C2) return 0x3A3;
    if (unit >= 0x3B1 && unit <= 0x3C9) return static_cast<char16_t>(unit - 0x20);
    // Cyrillic: а..я and ѐ..џ.
    if (unit >= 0x430 && unit <= 0x44F) return static_cast<char16_t>(unit - 0x20);
    if (unit >= 0x450 && unit <= 0x45F) return static_cast<char16_t>(unit - 0x50);
    return unit;
}

bool WildcardMatches(const std::u16string& pattern, const std::u16string& name) {
    // Greedy with one remembered star: linear for patterns with one star,
    // at most pattern * name steps for any other.
    size_t p = 0;
    size_t n = 0;
    size_t starAt = std::u16string::npos;
    size_t resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == u'?' ||
             (pattern[p] != u'*' && FoldCase(pattern[p]) == FoldCase(name[n])))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt != std::u16string::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

}  // namespace platform_posix
