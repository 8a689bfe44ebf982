// The whole state a pass of the game reads and writes, saved and put back, so that passes
// can be played again from an earlier one: the shared match variables, the scene on show, the
// three scenes with the swordsmen and the 48 pooled objects, the key hold counters, the frame
// rate's measuring interval, the random generator and what the replay tap has read and kept.
//
// Left out: the shell's comforts (settings screen, how-to-play), which hold the game still
// while open; a run that plays passes again never opens them.
#pragma once
#include <cstdint>

#include "base/MatchState.h"
#include "base/ReplayTap.h"
#include "match/Player2_C.h"
#include "match/Player_C.h"
#include "objects/ObjectMgr_C.h"
#include "objects/Obj_mis_C.h"
#include "objects/Obj_wood_C.h"
#include "objects/Obj_zob_C.h"
#include "platform/Random.h"
#include "result/Result_C.h"
#include "shell/FrameRateMeter.h"
#include "shell/SYSTEM_C.h"
#include "title/Title_C.h"

class GameSnapshot final {
public:
    // From and back into the running game (g_System and the shared variables). Neither
    // allocates: every object has its twin here, copied field for field.
    void Save();
    void Restore();

private:
    // Calls copy(twin, live) for every piece of state but the generator.
    template <typename Copy>
    void EachPiece(Copy copy);

    struct Shared {
        Scene scene;
        Mode playMode;
        Level difficulty;
        Variant creatureVariant;
        Phase matchPhase;
        Stance p1State, p2State;
        int comboCount, livesLeft;
        std::uint32_t scoreP1, scoreP2;
        double timeLeft, frameRate;
        int blastTimerP1, blastTimerP2, p1SwingFrames, p2SwingFrames, p1BladeOut, p2BladeOut;
        int targetInZone;
        int keyHold[256];
        FrameRateInterval rate;
    } shared_{};
    plat::RandomState random_;
    ReplayTap::Mark tap_;
    Title_C title_;
    Result_C result_;
    int matchPhaseTimer_ = 0, matchFrameCount_ = 0;
    Player_C player1_;
    Player2_C player2_;
    int poolFrameCount_ = 0;
    double poolPacing_ = 0;
    Obj_zob_C zorbles_[kSlotsPerKind];
    Obj_mis_C missiles_[kSlotsPerKind];
    Obj_wood_C logs_[kSlotsPerKind];
};
