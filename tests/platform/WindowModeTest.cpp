// Fullscreen covers the screen with the picture letterboxed, sharp scaling keeps whole
// factors, a window comes back at the size it had, and the window's own M mutes.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "PlatformFixture.h"
#include "platform/Graphics.h"
#include "platform/Settings.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "platform/sdl/Session.h"
#include "platform/sdl/WindowMode.h"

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

// The window's pixels (0xRRGGBB) from (x, y), count of them along a row, with this pass's
// picture shown in it.
std::vector<std::uint32_t> WindowRow(int x, int y, int count) {
    plat::detail::ShowPicture();
    std::vector<std::uint32_t> row(static_cast<std::size_t>(count));
    SDL_Rect rect{x, y, count, 1};
    EXPECT_EQ(SDL_RenderReadPixels(plat::detail::TheSession().renderer, &rect, SDL_PIXELFORMAT_ARGB8888, row.data(),
                                   count * 4), 0) << SDL_GetError();
    for (std::uint32_t& px : row) px &= 0xFFFFFFu;
    return row;
}

std::uint32_t WindowPixel(int x, int y) { return WindowRow(x, y, 1)[0]; }

constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0;

// A white picture at (left, top), width × height, black bars around it where there is room.
void ExpectPicturePixels(int left, int top, int width, int height) {
    plat::detail::ShowPicture();  // the window, not the picture, drawn into
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(plat::detail::TheSession().renderer, &ow, &oh);
    int midX = left + width / 2, midY = top + height / 2;
    EXPECT_EQ(WindowPixel(left, midY), kWhite);
    EXPECT_EQ(WindowPixel(left + width - 1, midY), kWhite);
    EXPECT_EQ(WindowPixel(midX, top), kWhite);
    EXPECT_EQ(WindowPixel(midX, top + height - 1), kWhite);
    if (left > 0) {
        EXPECT_EQ(WindowPixel(left - 1, midY), kBlack);
    }
    if (left + width < ow) {
        EXPECT_EQ(WindowPixel(left + width, midY), kBlack);
    }
    if (top > 0) {
        EXPECT_EQ(WindowPixel(midX, top - 1), kBlack);
    }
    if (top + height < oh) {
        EXPECT_EQ(WindowPixel(midX, top + height), kBlack);
    }
}

// Where the window puts the picture. Without a window manager (Xvfb) the X window keeps its
// size in fullscreen while SDL draws for the screen's, so only the place can be checked there.
void ExpectPlace(int left, int top, int width, int height) {
    plat::detail::ShowPicture();
    const plat::detail::PicturePlace& place = plat::detail::TheSession().place;
    EXPECT_EQ(place.x, left);
    EXPECT_EQ(place.y, top);
    EXPECT_EQ(place.w, width);
    EXPECT_EQ(place.h, height);
}

// M mutes from anywhere in the game, except while every key reads as itself: a room's code
// being typed, or a key being chosen for a role, where M is a letter.
TEST(WindowKeys, MMutesUnlessKeysReadAsThemselves) {
    char folder[] = "/tmp/zorble-mute-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    setenv("XDG_CONFIG_HOME", folder, 1);  // the mute is saved: never in the real settings
    SDL_Event m{};
    m.type = SDL_KEYDOWN;
    m.key.keysym.sym = SDLK_m;
    m.key.keysym.scancode = SDL_SCANCODE_M;
    for (bool plain : {false, true}) {
        plat::ReadKeysPlain(plain);
        plat::TheSettings().muted = false;
        EXPECT_EQ(plat::detail::HandleWindowEvent(m), !plain) << "keys read plain: " << plain;
        EXPECT_EQ(plat::TheSettings().muted, !plain) << "keys read plain: " << plain;
    }
    plat::ReadKeysPlain(false);
    plat::TheSettings().muted = false;
    std::filesystem::remove_all(folder);
    unsetenv("XDG_CONFIG_HOME");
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
    SDL_GetWindowSizeInPixels(window, &ow, &oh);
    EXPECT_EQ(ow, 1280);
    EXPECT_EQ(oh, 720);
    ExpectPlace(160, 0, 960, 720);  // bars left and right

    settings.scaling = plat::Scaling::Sharp;
    plat::ApplySettings();
    ExpectPlace(240, 60, 800, 600);  // the largest whole factor, bars all round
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

namespace {

// Run on its own, under a 1700×1300 screen (ctest platform_window_scaling): a window just
// over twice the picture, whose one-pixel stripes sharp scaling keeps crisp.
TEST(WindowScaling, SharpDoublesEachPixelSmoothBlendsThem) {
    plat::Settings& settings = plat::TheSettings();
    settings.windowWidth = 1650;
    settings.windowHeight = 1250;
    if (!StartKit()) GTEST_SKIP() << "no display";
    SDL_Rect screen;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
    if (screen.w < 1650 || screen.h < 1250) GTEST_SKIP() << "wants a 1700x1300 screen";
    const char* painter = std::getenv("ZORBLE_PAINTER");
    bool gpuAsked = painter && std::strcmp(painter, "gpu") == 0;
    EXPECT_EQ(plat::detail::TheSession().target != nullptr, gpuAsked);  // the painter asked for
    plat::DrawBox(0, 0, 800, 600, plat::Colour(255, 255, 255), true);
    for (int x = 400; x < 480; x += 2) plat::DrawBox(x, 200, x + 1, 400, plat::Colour(0, 0, 0), true);
    ASSERT_EQ(plat::Present(), 0);
    ASSERT_TRUE(SettlesAt(1650, 1250));

    settings.scaling = plat::Scaling::Sharp;
    ExpectPicturePixels(25, 25, 1600, 1200);
    std::vector<std::uint32_t> doubled;
    for (int i = 0; i < 160; ++i) doubled.push_back((i / 2) % 2 == 0 ? kBlack : kWhite);
    EXPECT_EQ(WindowRow(25 + 2 * 400, 25 + 2 * 300, 160), doubled);

    settings.scaling = plat::Scaling::Smooth;
    ExpectPicturePixels(0, 6, 1650, 1238);
    int between = 0;
    for (std::uint32_t px : WindowRow(826, 625, 160)) between += px != kBlack && px != kWhite;
    EXPECT_GT(between, 40);  // greys where black and white columns meet

    // Wider than 4:3: bars left and right; too low for twice the picture, so sharp takes once.
    SDL_SetWindowSize(plat::detail::TheSession().window, 1650, 1000);
    ASSERT_TRUE(SettlesAt(1650, 1000));
    ASSERT_EQ(plat::Present(), 0);  // the drawable takes its new size
    ExpectPicturePixels(158, 0, 1333, 1000);
    settings.scaling = plat::Scaling::Sharp;
    ExpectPicturePixels(425, 200, 800, 600);
}

}  // namespace
