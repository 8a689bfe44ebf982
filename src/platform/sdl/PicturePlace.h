// Where the game's 800×600 picture lands in the window: measured in the drawable's own
// pixels (twice the window's size on a 2× HiDPI screen), one scale for both axes, centred,
// black bars around.
#pragma once
#include "platform/Settings.h"

namespace plat::detail {

struct PicturePlace {
    int x = 0, y = 0, w = 0, h = 0;  // empty when there is nothing to draw into
    bool nearest = false;  // sharp: whole factors sampled nearest, every pixel a square block
};

// Smooth fills the drawable's width or height, sampled bilinear. Sharp takes the largest
// whole factor that fits; in a drawable smaller than the picture no whole factor fits, and
// it shrinks like smooth rather than cut the picture's edges off.
PicturePlace PlacePicture(int drawableWidth, int drawableHeight, Scaling scaling);

}  // namespace plat::detail
