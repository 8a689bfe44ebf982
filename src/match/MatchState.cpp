/*
 * Gives the shared match variables their storage and start values; nothing here sets them back
 * between matches, so Init methods such as SwordsmanInit have to.
 */
#include "match/MatchState.h"

int PlayMode = MODE_TWO_PLAYERS;  // the title's Init stores 0 before any match is played
int Difficulty = DIFFICULTY_NORMAL;
int CreatureVariant = 0;
int MatchPhase = PHASE_READY;
int P1State = 0;
int P2State = 0;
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
