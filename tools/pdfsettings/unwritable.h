// What in a settings dictionary the joboptions writer cannot write so that
// it reads back, found by the tool to name the key when a write fails.
#ifndef PDFSETTINGS_TOOL_UNWRITABLE_H
#define PDFSETTINGS_TOOL_UNWRITABLE_H

#include <string>

#include "value.h"

namespace pdfsettings_tool {

// "ColorImageResolution holds a number out of range (inf)" for the first
// such key path, in dictionary order; empty when nothing is found.
std::string FirstUnwritable(const Value& settings);

}  // namespace pdfsettings_tool

#endif
