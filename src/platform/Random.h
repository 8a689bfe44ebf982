// The one random generator of the game: MT19937, seeded once.
#pragma once
#include <cstdint>

namespace plat {

void SeedRandom(std::uint32_t seed);
// 0..n inclusive: (r × (n + 1)) >> 32 for the next output r.
int Rand(int n);

}  // namespace plat
