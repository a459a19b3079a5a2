/*
 * Replaces the program's global operator new and delete and gives Bullet and Detour matching
 * hooks, so that they all feed one atomic byte count. An allocation adds the block's usable size,
 * and a release asks the allocator for that size again and subtracts it. No size is stored beside
 * the block, so sized and aligned deletes can ignore their extra arguments. The operators always
 * count, the two libraries only once countLibraryAllocations() has run.
 */
#include "heap_counter.h"

#include <algorithm>
#include <atomic>
#include <bullet/LinearMath/btAlignedAllocator.h>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <recastnavigation/DetourAlloc.h>

namespace {

// Live bytes as the allocator hands them out (malloc_usable_size), so a block freed by a plain
// free() elsewhere, or allocated before the hooks were set, can never corrupt the count's memory.
std::atomic<int64_t> liveBytes{0};

void* countedAllocate(std::size_t size) {
    // malloc(0) may return null, which the callers would take for failure, so an empty request
    // becomes one byte.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block)
        liveBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
    return block;
}

void* countedAllocateAligned(std::size_t size, std::size_t alignment) {
    // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 100 bytes
    // at alignment 64 give (100 + 63) / 64 * 64 = 128.
    const std::size_t rounded = (std::max<std::size_t>(size, 1) + alignment - 1) / alignment * alignment;
    void* block = std::aligned_alloc(alignment, rounded);
    if (block)
        liveBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
    return block;
}

void countedFree(void* block) {
    if (!block) return;
    // The size must be read before free(), after which the block can't be queried. Relaxed order
    // is enough because the count guards no other data.
    liveBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
    std::free(block);
}

void* physicsAllocate(std::size_t size) {
    return countedAllocate(size);
}
void* navigationAllocate(std::size_t size, dtAllocHint) {
    return countedAllocate(size);
}

} // namespace

namespace bench {

int64_t liveHeapBytes() {
    return liveBytes.load(std::memory_order_relaxed);
}

void countLibraryAllocations() {
    btAlignedAllocSetCustom(&physicsAllocate, &countedFree);
    dtAllocSetCustom(&navigationAllocate, &countedFree);
}

} // namespace bench

void* operator new(std::size_t size) {
    if (void* block = countedAllocate(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // Null is the failure result here, since this form may not throw.
    return countedAllocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return countedAllocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* block = countedAllocateAligned(size, static_cast<std::size_t>(alignment))) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return operator new(size, alignment);
}
void operator delete(void* block) noexcept {
    countedFree(block);
}
void operator delete[](void* block) noexcept {
    countedFree(block);
}
void operator delete(void* block, std::size_t) noexcept {
    countedFree(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    countedFree(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    countedFree(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    countedFree(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    countedFree(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    countedFree(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    countedFree(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    countedFree(block);
}
