// The state machine and drawing that both swordsmen share. Each swordsman class hands in
// its own fields and the shared variables, key and pictures that are its player's.
#pragma once
#include "base/MatchState.h"
#include "base/Assets.h"

// One player's shared variables and pictures.
struct SwordsmanSide {
    Stance* state;         // P1State / P2State
    int* bladeOut;         // P1BladeOut / P2BladeOut
    int* swingFrames;      // P1SwingFrames / P2SwingFrames
    const int* blastTimer; // BlastTimerP1 / BlastTimerP2: the stun ends when it is below 1
    Strip body;            // idle cells 0 and 4, swing cells 1 to 3
    Strip rapid;           // two rapid-cut cells
    Img stunned;
};

// The swordsman's own fields, whatever order its class declares them in.
struct SwordsmanFields {
    int& pressCount;
    int& swingTimer;
    int& swingCell;
    int& rapidTimer;
    int& rapidCell;
    int& idleTimer;
    int& idleCell;
    int& x;
    int& y;
};

// Back to inactive for a new match; the position is the caller's.
void SwordsmanInit(const SwordsmanFields& f, const SwordsmanSide& side);
// One frame of the state machine; key is the scan code of this player's swing key now.
void SwordsmanUpdate(const SwordsmanFields& f, const SwordsmanSide& side, int key);
// The cell the frame shows, chosen from the timers: the swing's last cell brings the blade out,
// so a pass played again unseen needs it as much as a drawn one. Draw does it first.
void SwordsmanAnimate(const SwordsmanFields& f, const SwordsmanSide& side);
void SwordsmanDraw(const SwordsmanFields& f, const SwordsmanSide& side);
