// Pads through SDL's virtual joysticks: each stands for the game's keys, the first for the
// left-hand swordsman and the second for the right-hand one, and one pulled out lets go.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdint>

#include "PlatformFixture.h"
#include "VirtualPad.h"
#include "platform/Input.h"
#include "platform/Window.h"

namespace {

constexpr int kZ = 0x2C, kLShift = 0x2A, kRShift = 0x36, kUp = 0xC8, kDown = 0xD0, kP = 0x19, kEsc = 0x01;

SDL_Joystick* PlugIn() {
    SDL_Joystick* stick = PlugInVirtualPad();
    plat::ProcessMessages();  // the game sees it arrive
    return stick;
}

void Set(SDL_Joystick* pad, SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(pad, button, down ? 1 : 0);
    plat::ProcessMessages();
}

struct Keys {
    std::uint8_t k[256];
    Keys() {
        plat::ProcessMessages();
        plat::GetKeyStates(k);
    }
};

TEST(Pads, StandForTheGamesKeysOnePadPerSwordsmanAndLetGoWhenPulledOut) {
    // The test's window never has the focus, without which SDL holds pad input back.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!StartKit()) GTEST_SKIP() << "no display";
    SDL_Joystick* first = PlugIn();
    SDL_Joystick* second = PlugIn();
    ASSERT_NE(first, nullptr) << SDL_GetError();
    ASSERT_NE(second, nullptr) << SDL_GetError();

    struct Case {
        SDL_Joystick* pad;
        SDL_GameControllerButton button;
        std::initializer_list<int> down;
    };
    const Case cases[] = {
        {first, SDL_CONTROLLER_BUTTON_A, {kZ, kLShift}},  {first, SDL_CONTROLLER_BUTTON_Y, {kZ, kLShift}},
        {second, SDL_CONTROLLER_BUTTON_B, {kZ, kRShift}}, {second, SDL_CONTROLLER_BUTTON_X, {kZ, kRShift}},
        {first, SDL_CONTROLLER_BUTTON_DPAD_UP, {kUp}},    {second, SDL_CONTROLLER_BUTTON_DPAD_DOWN, {kDown}},
        {first, SDL_CONTROLLER_BUTTON_BACK, {kP}},        {second, SDL_CONTROLLER_BUTTON_START, {kEsc}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        Set(c.pad, c.button, true);
        Keys held;
        int count = 0;
        for (int code : c.down) EXPECT_EQ(held.k[code], 1) << code;
        for (std::uint8_t v : held.k) count += v;
        EXPECT_EQ(count, static_cast<int>(c.down.size()));  // nothing but the keys it stands for
        Set(c.pad, c.button, false);
        Keys released;
        for (std::uint8_t v : released.k) EXPECT_EQ(v, 0);
    }

    // The left stick moves the menus like the d-pad.
    SDL_JoystickSetVirtualAxis(first, SDL_CONTROLLER_AXIS_LEFTY, 30000);
    EXPECT_EQ(Keys().k[kDown], 1);
    SDL_JoystickSetVirtualAxis(first, SDL_CONTROLLER_AXIS_LEFTY, 0);

    // Pulled out with A held: its keys are up at the next reading.
    Set(second, SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(Keys().k[kRShift], 1);
    SDL_JoystickClose(second);
    SDL_JoystickDetachVirtual(1);
    Keys after;
    EXPECT_EQ(after.k[kRShift], 0);
    EXPECT_EQ(after.k[kZ], 0);
    EXPECT_EQ(plat::AnyInputDown(), 0);

    SDL_JoystickClose(first);
    SDL_JoystickDetachVirtual(0);
}

}  // namespace
