// The match state: the process-wide variables through which scenes and objects talk.
// One instance each, no accessors; who writes and reads each is told where it is used.
#pragma once
#include <cstdint>

extern int PlayMode;         // 0 one player, 2 two players
extern int Difficulty;       // 1 normal, 2 hard
extern int CreatureVariant;  // 1: every falling object is drawn as a zorble
extern int MatchPhase;       // 0 ready countdown, 1 play, 2 finished
extern int P1State;          // swordsman states: 0 inactive, 1 ready, 2 swinging, 4 stunned, 5 rapid
extern int P2State;
extern int ComboCount;
extern int LivesLeft;
extern std::uint32_t ScoreP1;  // the right-hand player in two-player mode
extern std::uint32_t ScoreP2;  // the left-hand player
extern double TimeLeft;        // seconds of a two-player match
extern double FrameRate;       // measured frames per second; 0 until first measured
extern int BlastTimerP1;
extern int BlastTimerP2;
extern int P1SwingFrames;
extern int P2SwingFrames;
extern int P1BladeOut;
extern int P2BladeOut;
extern int TargetInZone;

// Values of PlayMode, Difficulty and MatchPhase.
constexpr int MODE_ONE_PLAYER = 0;
constexpr int MODE_TWO_PLAYERS = 2;
constexpr int DIFFICULTY_NORMAL = 1;
constexpr int DIFFICULTY_HARD = 2;
constexpr int PHASE_READY = 0;
constexpr int PHASE_PLAY = 1;
constexpr int PHASE_FINISHED = 2;

// Swordsman states.
constexpr int PS_INACTIVE = 0;
constexpr int PS_READY = 1;
constexpr int PS_SWING = 2;
constexpr int PS_STUNNED = 4;
constexpr int PS_RAPID = 5;
