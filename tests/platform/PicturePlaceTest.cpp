// Where the picture lands in the window's drawable, counted in the drawable's own pixels:
// on a HiDPI screen these are more than the window's size, and the picture uses them all.
#include <gtest/gtest.h>

#include "platform/sdl/PicturePlace.h"

namespace {

using plat::Scaling;
using plat::detail::PicturePlace;

TEST(PicturePlace, FitsCentredWholeFactorsWhenSharpInTheDrawablesOwnPixels) {
    struct Case {
        const char* what;
        int width, height;
        Scaling scaling;
        PicturePlace want;
    };
    const Case cases[] = {
        {"the picture's own size", 800, 600, Scaling::Smooth, {0, 0, 800, 600, false}},
        {"the picture's own size, sharp", 800, 600, Scaling::Sharp, {0, 0, 800, 600, true}},
        {"a 1280x720 screen", 1280, 720, Scaling::Smooth, {160, 0, 960, 720, false}},
        {"a 1280x720 screen, sharp", 1280, 720, Scaling::Sharp, {240, 60, 800, 600, true}},
        {"a tall window", 800, 1000, Scaling::Smooth, {0, 200, 800, 600, false}},
        {"a window not quite twice the picture", 1650, 1250, Scaling::Smooth, {0, 6, 1650, 1238, false}},
        {"a window not quite twice the picture, sharp", 1650, 1250, Scaling::Sharp, {25, 25, 1600, 1200, true}},
        // HiDPI: an 800x600 window on a 2x screen is 1600x1200 pixels.
        {"800x600 at 2x", 1600, 1200, Scaling::Smooth, {0, 0, 1600, 1200, false}},
        {"800x600 at 2x, sharp", 1600, 1200, Scaling::Sharp, {0, 0, 1600, 1200, true}},
        {"800x600 at 1.5x, sharp", 1200, 900, Scaling::Sharp, {200, 150, 800, 600, true}},
        {"1280x720 fullscreen at 2x", 2560, 1440, Scaling::Smooth, {320, 0, 1920, 1440, false}},
        {"1280x720 fullscreen at 2x, sharp", 2560, 1440, Scaling::Sharp, {480, 120, 1600, 1200, true}},
        // Smaller than the picture: no whole factor fits, and sharp shrinks the picture whole.
        {"a small window", 640, 400, Scaling::Smooth, {53, 0, 533, 400, false}},
        {"a small window, sharp", 640, 400, Scaling::Sharp, {53, 0, 533, 400, false}},
        {"a one-pixel strip", 4000, 1, Scaling::Smooth, {1999, 0, 1, 1, false}},
        {"a minimised window", 0, 0, Scaling::Smooth, {0, 0, 0, 0, false}},
        {"a nonsense size", -800, 600, Scaling::Sharp, {0, 0, 0, 0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PicturePlace got = plat::detail::PlacePicture(c.width, c.height, c.scaling);
        EXPECT_EQ(got.x, c.want.x);
        EXPECT_EQ(got.y, c.want.y);
        EXPECT_EQ(got.w, c.want.w);
        EXPECT_EQ(got.h, c.want.h);
        EXPECT_EQ(got.nearest, c.want.nearest);
    }
}

}  // namespace
