// Host values copied into Value trees and back, and the bytes of host streams.
#ifndef PDFSETTINGS_TOOL_HOST_VALUES_H
#define PDFSETTINGS_TOOL_HOST_VALUES_H

#include <string>

#include "host/host_refs.h"
#include "values/value.h"

namespace pdfsettings_tool {

// A copy of any host value; ToolError for an unknown kind or a value nested
// deeper than the tool follows.
Value ReadValue(KOVContainer value);
// A new host value holding the tree, with one reference.
HostRef MakeHostValue(const Value& value);
// A deep copy made by the value's own Clone method, with one reference.
HostRef CloneHostValue(KOVContainer value);

// The value of a text in the host's notation (schema and default settings);
// ToolError with the parser's message when it does not read.
Value ReadNotation(const std::string& text);

// Every byte of a positionable stream, read from its start.
std::string ReadStream(KOVContainer stream);
// A new positionable memory stream holding the bytes, positioned at its start.
HostRef MakeTextStream(const std::string& bytes);

}  // namespace pdfsettings_tool

#endif
