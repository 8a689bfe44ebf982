// The match state: the process-wide variables through which scenes and objects talk.
// One instance each, no accessors; who writes and reads each is told where it is used.
#pragma once
#include <cstdint>

extern int PlayMode;         // 0 one player, 2 two players
extern int Difficulty;       // 1 normal, 2 hard
extern int CreatureVariant;  // 1: every falling object is drawn as a zorble
extern int SceneState;       // 0 title, 1 match, 2 result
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
extern int KeyHold[256];  // consecutive frames each key has been held, by scan code

// Scan codes of the keys the game reads.
constexpr int KEY_Z = 0x2C;
constexpr int KEY_RSHIFT = 0x36;
constexpr int KEY_LSHIFT = 0x2A;
constexpr int KEY_UP = 0xC8;
constexpr int KEY_DOWN = 0xD0;
constexpr int KEY_P = 0x19;
constexpr int KEY_I = 0x17;

// Swordsman states.
constexpr int PS_INACTIVE = 0;
constexpr int PS_READY = 1;
constexpr int PS_SWING = 2;
constexpr int PS_STUNNED = 4;
constexpr int PS_RAPID = 5;
