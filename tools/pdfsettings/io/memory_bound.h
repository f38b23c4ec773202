// How much memory a run lets settings texts take. Linux promises memory it
// may not have and ends a process that then uses it, so a text without end
// (/dev/zero, a pipe that is never closed) must be refused by a bound of the
// tool's own before that happens:
//
//   kovhost::SetMemoryLimit(MemoryBound());   // the component's blocks
//   if (bytes.size() > MostInputBytes()) ...   // what the tool reads itself
#ifndef PDFSETTINGS_TOOL_MEMORY_BOUND_H
#define PDFSETTINGS_TOOL_MEMORY_BOUND_H

#include <cstdint>

namespace pdfsettings_tool {

// A quarter of the machine's physical memory: the bytes being read and the
// block they grow into fit beside everything else that runs. 0 (no bound)
// when the system does not tell.
uint64_t MemoryBound();

// The most bytes the tool reads into memory from a file or standard input:
// no more than a settings text may hold (its length travels as 32 bits), and
// within the memory bound.
uint64_t MostInputBytes();

}  // namespace pdfsettings_tool

#endif
