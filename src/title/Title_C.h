// The title scene: fades in, then a three-level menu on Up, Down and Z.
#pragma once
#include "shell/Cbase_C.h"

class Title_C final : public Cbase_C {
public:
    int Update() override;  // 0 stay, 1 start, 2 start the creature variant, 3 quit
    int Draw() override;
    int Init() override;
    int Term() override;

    int fade = 0;          // brightness of the fade-in, 0 to 256 in steps of 16
    int cursor = 0;        // highlighted entry, 0..2
    int pendingStart = 0;  // kind of match chosen on the top level: 0 none, 1 normal, 2 creature
    int level = 0;         // 0 top, 1 players, 2 difficulty
};
