// SDL scancodes onto the DirectInput scan codes the game reads.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "platform/Input.h"
#include "platform/sdl/KeyMap.h"
#include "platform/offscreen/Offscreen.h"

namespace {

TEST(KeyMap, TheGamesKeysLandOnTheirScanCodes) {
    const std::pair<SDL_Scancode, int> keys[] = {
        {SDL_SCANCODE_Z, 0x2C},    {SDL_SCANCODE_RSHIFT, 0x36}, {SDL_SCANCODE_LSHIFT, 0x2A},
        {SDL_SCANCODE_UP, 0xC8},   {SDL_SCANCODE_DOWN, 0xD0},   {SDL_SCANCODE_P, 0x19},
        {SDL_SCANCODE_I, 0x17},    {SDL_SCANCODE_SPACE, 0x39},  {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_A, 0x1E},     {SDL_SCANCODE_M, 0x32},
        {SDL_SCANCODE_0, 0x0B},    {SDL_SCANCODE_F1, 0x3B},     {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D}, {SDL_SCANCODE_DELETE, 0xD3},
    };
    for (auto [sdl, dik] : keys) EXPECT_EQ(plat::detail::DirectInputCode(sdl), dik) << SDL_GetScancodeName(sdl);
}

TEST(KeyMap, EveryOrdinaryKeyHasACodeOfItsOwn) {
    // Aliases of one key (two backslash positions, two mutes, print screen and SysRq,
    // the kana and kanji keys of several layouts) may share; nothing else may.
    const std::set<int> shared = {0x2B, 0x70, 0x94, 0xA0, 0xB7};
    std::map<int, SDL_Scancode> seen;
    int mapped = 0;
    for (int sc = 1; sc < SDL_NUM_SCANCODES; ++sc) {
        int dik = plat::detail::DirectInputCode(static_cast<SDL_Scancode>(sc));
        if (!dik) continue;
        ++mapped;
        auto [it, fresh] = seen.emplace(dik, static_cast<SDL_Scancode>(sc));
        if (!fresh && !shared.count(dik))
            ADD_FAILURE() << SDL_GetScancodeName(it->second) << " and "
                          << SDL_GetScancodeName(static_cast<SDL_Scancode>(sc)) << " both map to 0x"
                          << std::hex << dik;
    }
    EXPECT_GE(mapped, 104) << "the whole standard keyboard";
    // Letters, digits and F-keys all present.
    for (int sc = SDL_SCANCODE_A; sc <= SDL_SCANCODE_F12; ++sc)
        EXPECT_NE(plat::detail::DirectInputCode(static_cast<SDL_Scancode>(sc)), 0)
            << SDL_GetScancodeName(static_cast<SDL_Scancode>(sc));
}

TEST(KeyMap, StatesAreMappedWholeEachPass) {
    Uint8 sdl[SDL_NUM_SCANCODES] = {};
    sdl[SDL_SCANCODE_Z] = 1;
    sdl[SDL_SCANCODE_RSHIFT] = 1;
    sdl[SDL_SCANCODE_AGAIN] = 1;        // a key the standard keyboard lacks
    std::uint8_t out[256];
    std::memset(out, 7, sizeof out);
    plat::detail::MapKeyStates(sdl, SDL_NUM_SCANCODES, out);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(out[i], (i == 0x2C || i == 0x36) ? 1 : 0) << i;
}

TEST(OffscreenKeys, AnyInputIgnoresCapsKanaAndKanji) {
    EXPECT_EQ(plat::AnyInputDown(), 0);
    for (int code : {0x3A, 0x70, 0x94}) plat::offscreen::SetKey(code, true);
    EXPECT_EQ(plat::AnyInputDown(), 0);
    plat::offscreen::SetKey(0x39, true);
    EXPECT_NE(plat::AnyInputDown(), 0);
    std::uint8_t keys[256];
    plat::GetKeyStates(keys);
    EXPECT_EQ(keys[0x39], 1);
    EXPECT_EQ(keys[0x3A], 1);
    plat::offscreen::SetKey(0x39, false);
    EXPECT_EQ(plat::AnyInputDown(), 0);
}

}  // namespace

namespace {

TEST(KeyMap, MovedKeysStandForTheGamesKeysAndNothingElse) {
    struct Case {
        const char* name;
        std::vector<std::pair<plat::KeyRole, const char*>> moves;
        std::vector<SDL_Scancode> down;  // SDL keys held
        std::set<int> expected;          // the game's codes that read down
    };
    const Case cases[] = {
        {"nothing moved", {}, {SDL_SCANCODE_Z, SDL_SCANCODE_RSHIFT}, {0x2C, 0x36}},
        {"swing on Space: Z no longer swings",
         {{plat::kKeySwing, "Space"}}, {SDL_SCANCODE_Z}, {}},
        {"swing on Space: Space swings and still reads as Space",
         {{plat::kKeySwing, "Space"}}, {SDL_SCANCODE_SPACE}, {0x2C, 0x39}},
        {"shifts swapped",
         {{plat::kKeyRightSwing, "Left Shift"}, {plat::kKeyLeftSwing, "Right Shift"}},
         {SDL_SCANCODE_LSHIFT}, {0x36}},
        {"left hand on Left Ctrl",
         {{plat::kKeyLeftSwing, "Left Ctrl"}}, {SDL_SCANCODE_LCTRL}, {0x2A, 0x1D}},
        {"an unknown name leaves the usual key",
         {{plat::kKeyUp, "no such key"}}, {SDL_SCANCODE_UP}, {0xC8}},
        {"Enter confirms as Z", {}, {SDL_SCANCODE_RETURN}, {0x2C, 0x1C}},
        {"the keypad's Enter confirms as Z", {}, {SDL_SCANCODE_KP_ENTER}, {0x2C, 0x9C}},
        {"Space confirms as Z", {}, {SDL_SCANCODE_SPACE}, {0x2C, 0x39}},
        {"Alt+Enter is fullscreen's, not a confirm", {}, {SDL_SCANCODE_LALT, SDL_SCANCODE_RETURN}, {0x38, 0x1C}},
        {"swing on X: Enter still confirms", {{plat::kKeySwing, "X"}}, {SDL_SCANCODE_RETURN}, {0x2C, 0x1C}},
        {"swing on X: Z reads as nothing", {{plat::kKeySwing, "X"}}, {SDL_SCANCODE_Z}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::Settings settings;
        for (auto [role, name] : c.moves) settings.keys[role] = name;
        SDL_Scancode bound[plat::kKeyRoles];
        plat::detail::ResolveKeyBindings(settings, bound);
        Uint8 state[SDL_NUM_SCANCODES] = {};
        for (SDL_Scancode sc : c.down) state[sc] = 1;
        std::uint8_t out[256];
        plat::detail::MapKeyStates(state, SDL_NUM_SCANCODES, out);
        plat::detail::ApplyKeyBindings(state, SDL_NUM_SCANCODES, bound, out);
        plat::detail::AddConfirmKeys(state, SDL_NUM_SCANCODES, out);
        std::set<int> read;
        for (int i = 0; i < 256; ++i)
            if (out[i]) read.insert(i);
        EXPECT_EQ(read, c.expected);
    }
}

}  // namespace

namespace {

// A key moved on the Controls screen is kept by the name the window gives its scan code; read
// back at the next start, that name must land on the same scan code.
TEST(KeyMap, EveryNamedKeyReadsBackAsItself) {
    int named = 0;
    for (int code = 1; code < 256; ++code) {
        SDL_Scancode sc = plat::detail::ScancodeOf(code);
        if (sc == SDL_SCANCODE_UNKNOWN) continue;
        const char* name = SDL_GetScancodeName(sc);
        if (!name[0]) continue;  // a key SDL does not name cannot be chosen
        plat::Settings settings;
        settings.keys[plat::kKeySwing] = name;
        SDL_Scancode bound[plat::kKeyRoles];
        plat::detail::ResolveKeyBindings(settings, bound);
        EXPECT_EQ(plat::detail::DirectInputCode(bound[plat::kKeySwing]), code) << name;
        ++named;
    }
    EXPECT_GE(named, 100);
}

}  // namespace
