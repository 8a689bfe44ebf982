/*
 * Keeps one shared generator for the program's draws, and hands out seeds taken from the system
 * or, once made repeatable, counted up.
 */
#include "platform/Random.h"

namespace {
std::mt19937 g_rng(5489u);
bool g_repeatable = false;
std::uint32_t g_nextFresh = 0;
}

namespace plat {

void SeedRandom(std::uint32_t seed) { g_rng.seed(seed); }

int Rand(int n) {
    std::uint32_t r = g_rng();
    // Scales the 32-bit draw to 0..n, n included: n = 9 with r = 0x80000000 gives 5.
    return static_cast<int>((static_cast<std::uint64_t>(r) * static_cast<std::uint64_t>(n + 1)) >> 32);
}

void SaveRandom(RandomState& out) { out.engine = g_rng; }
void LoadRandom(const RandomState& in) { g_rng = in.engine; }

void RepeatFreshSeeds(std::uint32_t seed) {
    g_repeatable = true;
    g_nextFresh = seed;
}

std::uint32_t FreshSeed() {
    if (g_repeatable) return g_nextFresh++;
    std::random_device source;
    return static_cast<std::uint32_t>(source());
}

}  // namespace plat
