// Fullscreen covers the screen with the picture letterboxed, sharp scaling keeps whole
// factors, and a window comes back at the size it had.
#include <gtest/gtest.h>
#include <SDL.h>

#include "PlatformFixture.h"
#include "platform/Graphics.h"
#include "platform/Settings.h"
#include "platform/Window.h"
#include "platform/window/Session.h"

namespace {

// Lets the window manager (or X itself) answer until the window has the size asked for.
bool SettlesAt(int w, int h) {
    SDL_Window* window = plat::detail::TheSession().window;
    for (int i = 0; i < 200; ++i) {
        plat::ProcessMessages();
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        if (ww == w && wh == h) return true;
        SDL_Delay(10);
    }
    return false;
}

void ExpectPicture(float scale, int left, int top) {
    SDL_Renderer* renderer = plat::detail::TheSession().renderer;
    float sx = 0, sy = 0;
    SDL_RenderGetScale(renderer, &sx, &sy);
    EXPECT_FLOAT_EQ(sx, scale);
    EXPECT_FLOAT_EQ(sy, scale);
    SDL_Rect view;
    SDL_RenderGetViewport(renderer, &view);
    EXPECT_EQ(static_cast<int>(view.x * scale + 0.5f), left);
    EXPECT_EQ(static_cast<int>(view.y * scale + 0.5f), top);
}

// Run on its own, under a 1280×720 screen (ctest platform_window_mode).
TEST(WindowMode, FullscreenLetterboxesAndTogglingBackRestoresTheWindow) {
    plat::Settings& settings = plat::TheSettings();
    settings.windowWidth = 640;
    settings.windowHeight = 400;
    if (!StartKit()) GTEST_SKIP() << "no display";
    SDL_Window* window = plat::detail::TheSession().window;
    SDL_Rect screen;
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen), 0);
    if (screen.w != 1280 || screen.h != 720) GTEST_SKIP() << "wants a 1280x720 screen";
    plat::DrawBox(0, 0, 800, 600, plat::Colour(255, 255, 255), true);
    ASSERT_EQ(plat::Present(), 0);
    ASSERT_TRUE(SettlesAt(640, 400));

    settings.fullscreen = true;
    plat::ApplySettings();
    ASSERT_TRUE(SettlesAt(1280, 720));
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(plat::detail::TheSession().renderer, &ow, &oh);
    EXPECT_EQ(ow, 1280);
    EXPECT_EQ(oh, 720);
    ExpectPicture(1.2f, 160, 0);  // 960×720, bars left and right

    settings.scaling = plat::Scaling::Sharp;
    plat::ApplySettings();
    ExpectPicture(1.0f, 240, 60);  // the largest whole factor, bars all round
    settings.scaling = plat::Scaling::Smooth;
    plat::ApplySettings();

    settings.fullscreen = false;
    plat::ApplySettings();
    EXPECT_TRUE(SettlesAt(640, 400));
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_EQ(settings.windowWidth, 640);
    EXPECT_EQ(settings.windowHeight, 400);
}

}  // namespace
