/*
 * Sends global new and delete and SDL's memory functions to the C allocator, counting allocations
 * but not frees. The wrappers report to one internal Count, which adds to a shared atomic total
 * only while the flag is on. Start, the code under test, Stop and then reading the total is the
 * intended order.
 */
#include "AllocCounter.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <new>

// The replaced operators pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// Both atomics are initialised at compile time, so they are ready even for allocations made by
// other files' static constructors.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

// Break here in a debugger to see who allocates.
[[gnu::noinline]] void CountedAllocation() { g_allocations.fetch_add(1); }

void Count() {
    // Relaxed is enough because the flag guards no other data.
    if (g_counting.load(std::memory_order_relaxed)) CountedAllocation();
}

void* CountedMalloc(size_t size) {
    Count();
    return std::malloc(size);
}
void* CountedCalloc(size_t n, size_t size) {
    Count();
    return std::calloc(n, size);
}
void* CountedRealloc(void* p, size_t size) {
    // A resize counts as one allocation even if the block stays where it is.
    Count();
    return std::realloc(p, size);
}
void CountedFree(void* p) { std::free(p); }

// Before anything of SDL allocates.
const bool g_hooked = SDL_SetMemoryFunctions(CountedMalloc, CountedCalloc, CountedRealloc, CountedFree) == 0;

}  // namespace

void* operator new(std::size_t size) {
    Count();
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Count();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    Count();
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace alloc_count {

bool Hooked() { return g_hooked; }
void Start() {
    // Zeroed before counting is turned on, so no allocation counted in this run is wiped.
    g_allocations = 0;
    g_counting = true;
}
void Stop() { g_counting = false; }
long Count() { return g_allocations.load(); }

}  // namespace alloc_count
