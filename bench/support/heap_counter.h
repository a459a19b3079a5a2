#pragma once

// Live heap bytes of a whole benchmark program: its own operator new/delete together with the
// allocators of the physics and navigation libraries, so a count covers rigid bodies, joints and
// navigation agents as well as scene objects. Link heap_counter.cpp into the benchmark (see
// bench/CMakeLists.txt) and call countLibraryAllocations() first thing in main().

#include <cstdint>

namespace bench {

// Bytes allocated and not yet freed, as the allocator hands them out (usable size).
int64_t liveHeapBytes();

// Routes the physics and navigation libraries' allocations through the counter.
void countLibraryAllocations();

} // namespace bench
