// How to play: pages over the game, which holds still underneath. Opened from the settings
// screen, and by itself once on a player's very first start (a flag in the player's
// settings). Any key goes on, Esc goes back; past the last page, or back from the first, it
// closes.
#pragma once
#include "shell/HowToPlayPages.h"

class HowToPlay {
public:
    void Open();
    bool IsOpen() const { return open_; }

    // Once per pass after the keys are sampled, before the settings screen. True while the
    // pages hold the game (nothing underneath may run).
    bool Update();
    void Draw();

private:
    void Close();

    bool open_ = false;
    int page_ = 0;  // 0 .. HowToPlayPages::kPages - 1
    HowToPlayPages pages_;
};

extern HowToPlay g_howToPlay;
