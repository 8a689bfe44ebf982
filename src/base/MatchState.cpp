#include "base/MatchState.h"

Mode PlayMode = Mode::TwoPlayers;  // the title's Init stores one player before any match is played
Level Difficulty = Level::Normal;
Variant CreatureVariant = Variant::Normal;
Phase MatchPhase = Phase::Ready;
Stance P1State = Stance::Inactive;
Stance P2State = Stance::Inactive;
int ComboCount = 0;
int LivesLeft = 0;
std::uint32_t ScoreP1 = 0;
std::uint32_t ScoreP2 = 0;
double TimeLeft = 0.0;
double FrameRate = 0.0;
int BlastTimerP1 = 0;
int BlastTimerP2 = 0;
int P1SwingFrames = 0;
int P2SwingFrames = 0;
int P1BladeOut = 0;
int P2BladeOut = 0;
int TargetInZone = 0;
