// The keys as the window and the page hand them to the game: SDL scancodes and the browser's key
// codes onto the DirectInput scan codes of the game's key list.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/core/Keys.h"
#include "platform/core/ScriptKeys.h"
#include "platform/sdl/KeyMap.h"
#include "platform/offscreen/Offscreen.h"

namespace {

// Each key the game, the settings screen or the window answers is the key a player would look
// for, by the name SDL gives it, and pressing it reaches the game as the key list's code.
TEST(KeyMap, EveryKeyTheGameUsesIsTheOneOnTheKeyboard) {
    using plat::KeyUse;
    const std::pair<KeyUse, const char*> keys[] = {
        {KeyUse::Swing, "Z"},          {KeyUse::RightSwing, "Right Shift"}, {KeyUse::LeftSwing, "Left Shift"},
        {KeyUse::Up, "Up"},            {KeyUse::Down, "Down"},              {KeyUse::Left, "Left"},
        {KeyUse::Right, "Right"},      {KeyUse::Hidden, "P"},               {KeyUse::Chance, "I"},
        {KeyUse::Settings, "Escape"},  {KeyUse::Mute, "M"},                 {KeyUse::Fullscreen, "F11"},
        {KeyUse::Confirm, "Return"},   {KeyUse::Ignored, "CapsLock"},
    };
    for (auto [use, name] : keys)
        EXPECT_EQ(plat::detail::DirectInputCode(SDL_GetScancodeFromName(name)), plat::KeyCodeFor(use)) << name;
    // Every key of the list, named by a script or not, is one the window passes on.
    for (const plat::KeyInfo& k : plat::kKeys) {
        SDL_Scancode sc = plat::detail::ScancodeOf(k.code);
        ASSERT_NE(sc, SDL_SCANCODE_UNKNOWN) << k.name;
        Uint8 state[SDL_NUM_SCANCODES] = {};
        state[sc] = 1;
        std::uint8_t out[256];
        plat::detail::MapKeyStates(state, SDL_NUM_SCANCODES, out);
        EXPECT_EQ(out[k.code], 1) << k.name;
        if (k.scripted) {
            EXPECT_EQ(plat::detail::ScriptKeyCode(k.name), k.code) << k.name;
        }
    }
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

namespace {

// The page's key table, as the build wrote it into page.js.
struct PageKeys {
    std::map<std::string, int> codes;  // KeyboardEvent.code → scan code
    std::set<int> confirms;            // scan codes of the keys that confirm
    int swing = -1;
    int settings = -1;
};

PageKeys ReadPageKeys() {
    PageKeys page;
    std::ifstream in(ZORBLE_PAGE_JS);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = text.find("const KEYS = {"), end = text.find("};", at);
    if (at == std::string::npos || end == std::string::npos) return page;
    std::string table = text.substr(at, end - at);
    std::regex entry(R"((\w+): 0x([0-9A-F]{2}))");
    for (std::sregex_iterator m(table.begin(), table.end(), entry), none; m != none; ++m)
        page.codes[(*m)[1]] = std::stoi((*m)[2], nullptr, 16);
    std::smatch m;
    if (std::regex_search(text, m, std::regex(R"(const kSwing = 0x([0-9A-F]{2}), kSettings = 0x([0-9A-F]{2});)"))) {
        page.swing = std::stoi(m[1], nullptr, 16);
        page.settings = std::stoi(m[2], nullptr, 16);
    }
    if (std::regex_search(text, m, std::regex(R"(const CONFIRM_KEYS = \[([^\]]*)\];)"))) {
        std::string list = m[1];
        std::regex name("'(\\w+)'");
        for (std::sregex_iterator n(list.begin(), list.end(), name), none; n != none; ++n)
            page.confirms.insert(page.codes.count((*n)[1]) ? page.codes[(*n)[1]] : -1);
    }
    return page;
}

// SDL's name for the key a browser calls by this code, where the two namings follow a rule
// or the key is one the game uses; empty for the others.
std::string DesktopName(const std::string& page) {
    static const std::map<std::string, std::string> named = {
        {"Escape", "Escape"}, {"Enter", "Return"}, {"Space", "Space"}, {"ShiftLeft", "Left Shift"},
        {"ShiftRight", "Right Shift"}, {"NumpadEnter", "Keypad Enter"}, {"CapsLock", "CapsLock"},
        {"ControlLeft", "Left Ctrl"}, {"ControlRight", "Right Ctrl"}, {"AltLeft", "Left Alt"},
        {"AltRight", "Right Alt"}, {"Backspace", "Backspace"}, {"Tab", "Tab"}, {"Home", "Home"},
        {"End", "End"}, {"PageUp", "PageUp"}, {"PageDown", "PageDown"}, {"Insert", "Insert"},
        {"Delete", "Delete"}, {"Minus", "-"}, {"Equal", "="}, {"Slash", "/"}, {"Comma", ","},
        {"Period", "."}, {"Semicolon", ";"}, {"BracketLeft", "["}, {"BracketRight", "]"}};
    if (auto it = named.find(page); it != named.end()) return it->second;
    if (page.rfind("Key", 0) == 0 && page.size() == 4) return page.substr(3);
    if (page.rfind("Digit", 0) == 0 && page.size() == 6) return page.substr(5);
    if (page.rfind("Numpad", 0) == 0 && page.size() == 7) return "Keypad " + page.substr(6);
    if (page.rfind("Arrow", 0) == 0) return page.substr(5);
    return "";
}

// A key pressed in the page reaches the game as the same scan code as on the desktop, the same
// keys confirm, and F1 and the ⚙ button open the settings as Esc does.
TEST(KeyMap, ThePagesKeysAreTheDesktops) {
    PageKeys page = ReadPageKeys();
    ASSERT_GE(page.codes.size(), 90u) << ZORBLE_PAGE_JS;
    int compared = 0;
    for (const auto& [name, code] : page.codes) {
        EXPECT_NE(plat::detail::ScancodeOf(code), SDL_SCANCODE_UNKNOWN) << name;
        std::string desktop = DesktopName(name);
        if (desktop.empty()) continue;
        SDL_Scancode sc = SDL_GetScancodeFromName(desktop.c_str());
        ASSERT_NE(sc, SDL_SCANCODE_UNKNOWN) << desktop;
        EXPECT_EQ(code, plat::detail::DirectInputCode(sc)) << name << " / " << desktop;
        ++compared;
    }
    EXPECT_GE(compared, 70);

    std::set<int> confirms;
    for (int code = 1; code < 256; ++code) {
        SDL_Scancode sc = plat::detail::ScancodeOf(code);
        if (sc == SDL_SCANCODE_UNKNOWN) continue;
        Uint8 state[SDL_NUM_SCANCODES] = {};
        state[sc] = 1;
        std::uint8_t out[256];
        plat::detail::MapKeyStates(state, SDL_NUM_SCANCODES, out);
        plat::detail::AddConfirmKeys(state, SDL_NUM_SCANCODES, out);
        if (out[plat::kKeyRoleCodes[plat::kKeySwing]]) confirms.insert(code);
    }
    EXPECT_EQ(page.confirms, confirms);
    EXPECT_EQ(page.swing, plat::detail::DirectInputCode(SDL_SCANCODE_Z));
    EXPECT_EQ(page.settings, plat::detail::DirectInputCode(SDL_SCANCODE_ESCAPE));
}

}  // namespace
