// The one random generator of the game: MT19937, seeded once.
#pragma once
#include <cstdint>
#include <random>

namespace plat {

void SeedRandom(std::uint32_t seed);
// 0..n inclusive: (r × (n + 1)) >> 32 for the next output r.
int Rand(int n);
// A seed from the system's random source, for a match that starts afresh.
std::uint32_t FreshSeed();
// Tests make the fresh seeds repeatable: from then on they are seed, seed + 1, ...
void RepeatFreshSeeds(std::uint32_t seed);

// The generator's whole state, to put it back as it was for a pass played again.
struct RandomState {
    std::mt19937 engine;
};
void SaveRandom(RandomState& out);
void LoadRandom(const RandomState& in);

}  // namespace plat
