// The match state: the process-wide variables through which scenes and objects talk.
// One instance each, no accessors; who writes and reads each is told where it is used.
#pragma once
#include <cstdint>

// The named states carry fixed numbers: the trace writes them as those numbers.
enum class Mode : int { OnePlayer = 0, TwoPlayers = 2 };
enum class Level : int { Normal = 1, Hard = 2 };
enum class Phase : int { Ready = 0, Play = 1, Finished = 2 };
// A swordsman's state; no swordsman is ever in 3.
enum class Stance : int { Inactive = 0, Ready = 1, Swing = 2, Stunned = 4, Rapid = 5 };
// Zorbles: every falling object is drawn as a zorble, to its own music.
enum class Variant : int { Normal = 0, Zorbles = 1 };

extern Mode PlayMode;
extern Level Difficulty;
extern Variant CreatureVariant;
extern Phase MatchPhase;  // ready countdown, play, finished hold
extern Stance P1State;
extern Stance P2State;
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
