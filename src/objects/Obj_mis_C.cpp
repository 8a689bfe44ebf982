/*
 * Drops the missile and, on the first cut in the zone, clears the combo, sets off a blast and
 * takes a life; in two-player mode it also scales down the score of whoever answers for the cut.
 */
#include "objects/Obj_mis_C.h"

#include "base/MatchState.h"
#include "objects/Rules.h"
#include "base/Assets.h"

int Obj_mis_C::Init() {
    active = 0;
    return 0;
}

// Hides the base Launch, which leaves cut alone: a reused missile launched through that one would
// stay unseen and uncuttable after an earlier cut.
void Obj_mis_C::Launch(double fallSpeed, double atX, double atY) {
    Obj_base_C::Launch(fallSpeed, atX, atY);
    cut = 0;
}

int Obj_mis_C::Update() {
    Fall(FrameFactor());

    if (InCuttingZone() && cut == 0 && objrules::AnyoneCutting()) {
        cut = 1;
        ComboCount = 0;
        objrules::SetOffBlast();
        --LivesLeft;
        if (PlayMode == Mode::TwoPlayers) {
            // A tie costs both.
            const objrules::Swing swing = objrules::LongerSwing();
            if (objrules::P1Answers(swing)) objrules::ScaleScore(ScoreP1, 0.9);
            if (objrules::P2Answers(swing)) objrules::ScaleScore(ScoreP2, 0.9);
        }
    }

    // A cut missile falls on unseen and still counts as a target while in the window.
    MarkTarget();
    return 0;
}

int Obj_mis_C::Draw() {
    if (cut == 0)
        DrawRot(CreatureVariant == Variant::Zorbles ? IMG_fall_zrb_missile : IMG_fall_missile,
                static_cast<int>(x), static_cast<int>(y), 1.0, 0, true);
    return 0;
}
