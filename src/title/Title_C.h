// The title scene: fades in, then a three-level menu on Up, Down and Z.
#pragma once
#include "base/Cbase_C.h"

// What the menu's Update asks of the shell.
constexpr int TITLE_STAY = 0;
constexpr int TITLE_START = 1;
constexpr int TITLE_START_CREATURES = 2;  // every falling object drawn as a zorble
constexpr int TITLE_QUIT = 3;

class Title_C final : public Cbase_C {
public:
    int Update() override;  // one of TITLE_*
    int Draw() override;
    int Init() override;
    int Term() override;

    int fade = 0;          // brightness of the fade-in, 0 to 256 in steps of 16
    int cursor = 0;        // highlighted entry, 0..2
    int pendingStart = 0;  // TITLE_START or TITLE_START_CREATURES once chosen on the top level
    int level = 0;         // 0 top, 1 players, 2 difficulty
};
