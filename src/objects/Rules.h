// What the three falling kinds have in common: how they fall, where they can be cut, who is
// cutting and who answers for a cut, how points land on a score, and the blast that stuns both
// swordsmen.
#pragma once
#include <cstdint>

namespace objrules {

// Top and bottom of the cutting zone every object is spawned with.
constexpr int kZoneTop = 135;
constexpr int kZoneBottom = 487;

// Below this an object is out of sight for good and leaves the pool after this frame.
constexpr double kFallenOut = 1200;

// One frame's fall at k frames' worth of time: down at the current speed, then a little faster.
inline void Fall(double& y, double& speed, double k) {
    y += speed * k;
    speed += 0.1;
}

// Whether a blade can reach y.
inline bool InCuttingZone(double y, int top, int bottom) { return top <= y && y <= bottom; }

// Whether an object at y counts as a target for the swordsmen's sound: a window that runs
// ahead of the object by its speed, so the swing is heard to connect.
inline bool InTargetWindow(double y, double speed, int top, int bottom) {
    return top - 10 * speed <= y && y <= bottom - 5 * speed;
}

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
