#include "platform/core/StartupHeap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace plat::detail {

#if defined(__GLIBC__) && defined(__linux__) && defined(MADV_HUGEPAGE)

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
constexpr int kLargestHeapBlock = 32 << 20;  // glibc's ceiling for the mapping threshold
constexpr int kGrowth = 64 << 20;
constexpr int kDefaultThreshold = 128 << 10;
constexpr int kDefaultPad = 128 << 10;

bool g_begun = false;
std::uintptr_t g_advisedFrom = 0, g_advisedTo = 0;  // what has been marked so far

std::uintptr_t HeapEnd() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

}  // namespace

void BeginStartupHeap() {
    if (g_begun || !mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock)) return;
    g_begun = true;
    // Keep the heap's free top until End, and grow it in big steps.
    mallopt(M_TRIM_THRESHOLD, kLargestHeapBlock + 2 * kGrowth);
    mallopt(M_TOP_PAD, kGrowth);
    // A block just under the mapping threshold grows the heap by itself and the pad, all of it
    // free again at once and not yet touched: mark it.
    g_advisedFrom = g_advisedTo = HeapEnd();
    std::free(std::malloc(kLargestHeapBlock - 4096));
    AdviseStartupHeap();
}

void AdviseStartupHeap() {
    if (!g_begun) return;
    std::uintptr_t end = HeapEnd();
    if (end <= g_advisedTo) return;
    std::uintptr_t first = (g_advisedTo + kHugePage - 1) & ~(kHugePage - 1);
    std::uintptr_t last = end & ~(kHugePage - 1);
    if (last <= first) return;
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    g_advisedTo = last;
}

void EndStartupHeap() {
    if (!g_begun) return;
    g_begun = false;
    mallopt(M_TOP_PAD, kDefaultPad);
    mallopt(M_MMAP_THRESHOLD, kDefaultThreshold);
    mallopt(M_TRIM_THRESHOLD, kDefaultThreshold);
    // Left marked, the kernel would go on merging the heap's pages into huge ones in the
    // background, and the game's memory would grow by up to 2 MB at a time as it played.
    std::uintptr_t first = (g_advisedFrom + kHugePage - 1) & ~(kHugePage - 1);
    if (g_advisedTo > first) madvise(reinterpret_cast<void*>(first), g_advisedTo - first, MADV_NOHUGEPAGE);
    malloc_trim(0);
}

#else

void BeginStartupHeap() {}
void AdviseStartupHeap() {}
void EndStartupHeap() {}

#endif

}  // namespace plat::detail
