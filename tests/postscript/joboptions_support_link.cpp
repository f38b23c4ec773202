// The joboptions tests' helpers for streams of bytes and joboptions text,
// built into this program as well.
#include "joboptions/joboptions_support.cpp"  // NOLINT(bugprone-suspicious-include)
