// What the how-to-play pages show: the rules with the falling objects' own pictures, then
// the keys and pad buttons with the swordsmen; words in the language the game speaks.
#pragma once
#include "platform/Graphics.h"

class HowToPlayPages {
public:
    static constexpr int kPages = 2;

    void Draw(int page);

private:
    // The picture beside each item, drawn from the game's art.
    enum class Picture { Zone, CutLog, Zorble, Missile, Combo, OnePlayer, TwoPlayers, Pad, Menus, Lives };
    struct Item {
        Picture picture;
        const char* ja[3];  // a label, then two lines
        const char* en[3];
    };

    void DrawItem(const Item& item, int top);
    void DrawPicture(Picture picture, int cy);
    void DrawPad(int cx, int cy);
    void DrawKeyCap(int cx, int cy, const char* name);

    plat::Handle heading_ = plat::kNoHandle;
    plat::Handle body_ = plat::kNoHandle;
};
