// The window appears with the first picture the game draws, never as an empty frame.
#include <gtest/gtest.h>
#include <SDL.h>

#include "PlatformFixture.h"
#include "platform/Graphics.h"
#include "platform/Window.h"
#include "platform/core/Canvas.h"
#include "platform/sdl/Session.h"

namespace {

bool Hidden(SDL_Window* window) { return (SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN) != 0; }

// Run on its own (ctest platform_window_show): the other window tests draw first.
TEST(WindowShow, HiddenUntilAPassThatDrewIsPresented) {
    if (!StartKit()) GTEST_SKIP() << "no display";
    if (plat::detail::Canvas::Get().HasDrawn()) GTEST_SKIP() << "this process has drawn already";
    SDL_Window* window = plat::detail::TheSession().window;
    ASSERT_NE(window, nullptr);
    plat::ClearScreen();
    EXPECT_EQ(plat::Present(), 0);
    EXPECT_EQ(plat::Present(), 0);
    EXPECT_TRUE(Hidden(window));
    // Without its data the game's draws all fail, and its window must still come up.
    EXPECT_EQ(plat::DrawImage(0, 0, plat::kNoHandle, true), -1);
    EXPECT_TRUE(Hidden(window));
    EXPECT_EQ(plat::Present(), 0);
    EXPECT_FALSE(Hidden(window));
}

}  // namespace
