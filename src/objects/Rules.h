// The rules the three falling kinds share: the zone they are spawned with, who is cutting and
// who answers for a cut, how points land on a score, and the blast that stuns both swordsmen.
#pragma once
#include <cstdint>

namespace objrules {

// Top, bottom and middle of the cutting zone every object is spawned with; a log's height
// tier is measured from the middle.
constexpr int kZoneTop = 135;
constexpr int kZoneBottom = 487;
constexpr int kZoneMiddle = (kZoneTop + kZoneBottom) / 2;

// Below this an object, or a fragment, is out of sight for good.
constexpr double kFallenOut = 1200;

// With two players, the longer swing answers for a cut, whoever's blade touched it.
enum class Swing { P1, P2, Tie };
Swing LongerSwing();
inline bool P1Answers(Swing s) { return s != Swing::P2; }
inline bool P2Answers(Swing s) { return s != Swing::P1; }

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
