// File-name patterns as Windows' directory search reads them: * for any run
// of units, ? for any one unit, letters compared without regard to case.
#ifndef PDFSETTINGS_PLATFORM_WILDCARD_MATCH_POSIX_H
#define PDFSETTINGS_PLATFORM_WILDCARD_MATCH_POSIX_H

#include <string>

namespace platform_posix {

// The unit in upper case, for the scripts whose case pairs Windows' file
// systems fold (Latin, Greek, Cyrillic); other units stand for themselves.
char16_t FoldCase(char16_t unit);

bool WildcardMatches(const std::u16string& pattern, const std::u16string& name);

}  // namespace platform_posix

#endif
