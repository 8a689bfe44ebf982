// What the three falling kinds have in common: who is cutting, how points land on a score,
// and the blast that stuns both swordsmen.
#pragma once
#include <cstdint>

namespace objrules {

// Top and bottom of the cutting zone every object is spawned with.
constexpr int kZoneTop = 135;
constexpr int kZoneBottom = 487;

// A swordsman cuts while rapid cutting, or while swinging with the blade out.
bool P1Cutting();
bool P2Cutting();
inline bool AnyoneCutting() { return P1Cutting() || P2Cutting(); }

// Adds points in real numbers and truncates the sum back onto the unsigned score.
void AddPoints(std::uint32_t& score, double points);
// Scales a score in real numbers and truncates it back.
void ScaleScore(std::uint32_t& score, double factor);

// Both swordsmen stunned, both blast timers started, and one of the two blast sounds.
// Draws one random number (the sound pick).
void SetOffBlast();

}  // namespace objrules
