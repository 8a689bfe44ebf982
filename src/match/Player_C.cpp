/*
 * Runs player one's swordsman through the shared Swordsman functions, choosing the key by play
 * mode, and sets the lives for the match.
 */
#include "match/Player_C.h"

#include "base/MatchState.h"
#include "match/Swordsman.h"
#include "base/Input.h"

namespace {

// Filled by position: bladeOut and swingFrames are both int pointers, so swapping them would
// compile and mix up the two.
const SwordsmanSide kSide{&P1State,      &P1BladeOut,         &P1SwingFrames,
                          &BlastTimerP1, STRIP_player,        STRIP_player_renda,
                          IMG_player_missile};

}  // namespace

SwordsmanFields Player_C::Fields() {
    return {pressCount, swingTimer, swingCell, rapidTimer, rapidCell, idleTimer, idleCell, x, y};
}

int Player_C::Init() {
    SwordsmanInit(Fields(), kSide);
    x = 165;
    y = 150;
    // Difficulty must be set before Init runs: hard gives 1 life, anything else 3.
    LivesLeft = Difficulty == Level::Hard ? 1 : 3;
    return 0;
}

int Player_C::Update() {
    // Z alone, or the right Shift when two share the keyboard.
    SwordsmanUpdate(Fields(), kSide, PlayMode == Mode::OnePlayer ? KEY_Z : KEY_RSHIFT);
    return 0;
}

int Player_C::Draw() {
    SwordsmanDraw(Fields(), kSide);
    return 0;
}

void Player_C::Animate() { SwordsmanAnimate(Fields(), kSide); }

int Player_C::Term() { return 0; }
