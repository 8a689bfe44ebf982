// Player two's swordsman: the left-hand one, two-player mode only.
#pragma once
#include "base/Cbase_C.h"

struct SwordsmanFields;

class Player2_C final : public Cbase_C {
public:
    int Update() override;
    int Draw() override;
    int Init() override;
    int Term() override;
    void Animate();  // the cell this frame shows, without drawing it

    int x = 0, y = 0;    // top-left of every image of this swordsman
    int pressCount = 0;  // fresh presses banked
    int swingTimer = 0;  // updates since the swing began
    int swingCell = 0;   // swing cell 1..3 being shown; set by Draw
    int rapidTimer = 0;  // updates since rapid cutting began
    int rapidCell = 0;   // rapid-cut cell 0..1; set by Draw
    int idleTimer = 0;   // updates in states 0 and 1 since Init
    int idleCell = 0;    // idle cell 0 or 4; set by Draw, not reset by Init

private:
    SwordsmanFields Fields();  // this swordsman's fields for the shared state machine
};
