/*
 * Runs the left-hand swordsman by handing this object's fields, the P2 variables and the left
 * Shift key to the shared Swordsman functions.
 */
#include "match/Player2_C.h"

#include "base/MatchState.h"
#include "match/Swordsman.h"
#include "base/Input.h"

namespace {

const SwordsmanSide kSide{&P2State,      &P2BladeOut,         &P2SwingFrames,
                          &BlastTimerP2, STRIP_player_2,      STRIP_player_renda_2,
                          IMG_player_missile_2};

}  // namespace

// All nine are int references matched by position, so a swapped pair would still compile; they
// must keep the order of SwordsmanFields.
SwordsmanFields Player2_C::Fields() {
    return {pressCount, swingTimer, swingCell, rapidTimer, rapidCell, idleTimer, idleCell, x, y};
}

int Player2_C::Init() {
    SwordsmanInit(Fields(), kSide);
    x = -140;
    y = 150;
    return 0;
}

int Player2_C::Update() {
    SwordsmanUpdate(Fields(), kSide, KEY_LSHIFT);
    return 0;
}

int Player2_C::Draw() {
    SwordsmanDraw(Fields(), kSide);
    return 0;
}

void Player2_C::Animate() { SwordsmanAnimate(Fields(), kSide); }

int Player2_C::Term() { return 0; }
