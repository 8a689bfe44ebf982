#include "objects/Rules.h"

#include "base/MatchState.h"
#include "platform/Random.h"
#include "base/Assets.h"

namespace objrules {

namespace {

// A sum past the top of the unsigned range has no truncated value; hold it at the top
// rather than wrap a champion's score round to nothing.
std::uint32_t Truncate(double value) {
    if (value >= 4294967296.0) return 4294967295u;
    if (value <= 0.0) return 0u;
    return static_cast<std::uint32_t>(value);
}

}  // namespace

bool P1Cutting() { return P1State == Stance::Rapid || (P1State == Stance::Swing && P1BladeOut == 1); }
bool P2Cutting() { return P2State == Stance::Rapid || (P2State == Stance::Swing && P2BladeOut == 1); }

Swing LongerSwing() {
    if (P1SwingFrames > P2SwingFrames) return Swing::P1;
    if (P2SwingFrames > P1SwingFrames) return Swing::P2;
    return Swing::Tie;
}

void AddPoints(std::uint32_t& score, double points) {
    score = Truncate(static_cast<double>(score) + points);
}

void ScaleScore(std::uint32_t& score, double factor) {
    score = Truncate(factor * static_cast<double>(score));
}

void SetOffBlast() {
    BlastTimerP1 = 62;
    P1State = Stance::Stunned;
    BlastTimerP2 = 62;
    P2State = Stance::Stunned;
    RestartSe(plat::Rand(1) == 0 ? SE_bom32 : SE_bom34);
}

}  // namespace objrules
