#include "platform/common/StartupHeap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace plat::detail {

#if defined(__GLIBC__) && defined(__linux__) && defined(MADV_HUGEPAGE)

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr int kLargestHeapBlock = 32 << 20;  // glibc's ceiling for the mapping threshold
constexpr int kDefaultThreshold = 128 << 10;
constexpr int kDefaultPad = 128 << 10;
constexpr std::size_t kMostBytes = std::size_t{1} << 30;
bool g_begun = false;

}  // namespace

void BeginStartupHeap(std::size_t bytes) {
    if (g_begun || bytes == 0 || bytes > kMostBytes) return;
    if (!mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock)) return;
    g_begun = true;
    int room = static_cast<int>(bytes);
    // Keep the heap's free top until End, or the free below would hand it straight back.
    mallopt(M_TRIM_THRESHOLD, room + 2 * kLargestHeapBlock);
    // One block just under the mapping threshold grows the heap by itself and the pad;
    // freed, all of it stays as the heap's free top, not yet touched.
    mallopt(M_TOP_PAD, room);
    void* block = std::malloc(kLargestHeapBlock - 4096);
    mallopt(M_TOP_PAD, kDefaultPad);
    if (!block) return;
    auto from = reinterpret_cast<std::uintptr_t>(block);
    std::free(block);
    std::uintptr_t first = (from + kHugePage - 1) & ~(kHugePage - 1);
    std::uintptr_t last = (from + kLargestHeapBlock + bytes) & ~(kHugePage - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void EndStartupHeap() {
    if (!g_begun) return;
    g_begun = false;
    mallopt(M_MMAP_THRESHOLD, kDefaultThreshold);
    mallopt(M_TRIM_THRESHOLD, kDefaultThreshold);
    malloc_trim(0);
}

#else

void BeginStartupHeap(std::size_t) {}
void EndStartupHeap() {}

#endif

}  // namespace plat::detail
