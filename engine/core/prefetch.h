#pragma once

// Early requests for memory that a loop over scattered objects reads a few steps later, so that
// the cache misses of several objects overlap instead of stalling one after another.

#include <cstddef>

namespace engine {

inline constexpr size_t kCacheLineBytes = 64;

// Requests the cache lines of `bytes` bytes from `address` on; a null address requests nothing.
inline void prefetchBytes(const void* address, size_t bytes) {
    if (!address) return;
    const char* first = static_cast<const char*>(address);
    for (size_t offset = 0; offset < bytes; offset += kCacheLineBytes)
        __builtin_prefetch(first + offset);
}

} // namespace engine
