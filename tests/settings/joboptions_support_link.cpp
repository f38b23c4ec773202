// The joboptions tests' helpers for streams of bytes, joboptions text and
// files, built into this program as well, so that both test folders share
// one copy of them.
#include "joboptions/joboptions_support.cpp"  // NOLINT(bugprone-suspicious-include)
