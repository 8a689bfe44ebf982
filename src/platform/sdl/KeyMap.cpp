/*
 * Turns SDL's array of held keys into a 256-entry array of 0 and 1 indexed by DirectInput code.
 * One list of pairs is the source for both directions: Table indexes it by scancode at compile
 * time, while ScancodeOf and AddConfirmKeys walk the list itself. A normal reading runs
 * MapKeyStates, which clears and fills the array, then ApplyKeyBindings, which overwrites the
 * codes of moved roles, then AddConfirmKeys, which only sets a code. That order matters, since
 * each step builds on what the one before left.
 */
#include "platform/sdl/KeyMap.h"

#include <cstdio>
#include <cstring>

namespace plat::detail {

namespace {

// One key as each side knows it. Several scancodes may share a dik, as BACKSLASH and NONUSHASH do;
// the order of the list then matters, because ScancodeOf answers with the first.
struct Pair {
    SDL_Scancode sdl;
    std::uint8_t dik;
};

// SDL's keys onto the key list's: the whole standard keyboard, the Japanese keys, the keypad and
// the media keys. A key several layouts place apart (the kana key, the second backslash) is one.
constexpr Pair kPairs[] = {
    {SDL_SCANCODE_ESCAPE, KeyCode("ESCAPE")}, {SDL_SCANCODE_1, KeyCode("1")}, {SDL_SCANCODE_2, KeyCode("2")},
    {SDL_SCANCODE_3, KeyCode("3")}, {SDL_SCANCODE_4, KeyCode("4")}, {SDL_SCANCODE_5, KeyCode("5")},
    {SDL_SCANCODE_6, KeyCode("6")}, {SDL_SCANCODE_7, KeyCode("7")}, {SDL_SCANCODE_8, KeyCode("8")},
    {SDL_SCANCODE_9, KeyCode("9")}, {SDL_SCANCODE_0, KeyCode("0")}, {SDL_SCANCODE_MINUS, KeyCode("MINUS")},
    {SDL_SCANCODE_EQUALS, KeyCode("EQUALS")}, {SDL_SCANCODE_BACKSPACE, KeyCode("BACKSPACE")},
    {SDL_SCANCODE_TAB, KeyCode("TAB")}, {SDL_SCANCODE_Q, KeyCode("Q")}, {SDL_SCANCODE_W, KeyCode("W")},
    {SDL_SCANCODE_E, KeyCode("E")}, {SDL_SCANCODE_R, KeyCode("R")}, {SDL_SCANCODE_T, KeyCode("T")},
    {SDL_SCANCODE_Y, KeyCode("Y")}, {SDL_SCANCODE_U, KeyCode("U")}, {SDL_SCANCODE_I, KeyCode("I")},
    {SDL_SCANCODE_O, KeyCode("O")}, {SDL_SCANCODE_P, KeyCode("P")},
    {SDL_SCANCODE_LEFTBRACKET, KeyCode("LEFTBRACKET")}, {SDL_SCANCODE_RIGHTBRACKET, KeyCode("RIGHTBRACKET")},
    {SDL_SCANCODE_RETURN, KeyCode("RETURN")}, {SDL_SCANCODE_LCTRL, KeyCode("LCTRL")},
    {SDL_SCANCODE_A, KeyCode("A")}, {SDL_SCANCODE_S, KeyCode("S")}, {SDL_SCANCODE_D, KeyCode("D")},
    {SDL_SCANCODE_F, KeyCode("F")}, {SDL_SCANCODE_G, KeyCode("G")}, {SDL_SCANCODE_H, KeyCode("H")},
    {SDL_SCANCODE_J, KeyCode("J")}, {SDL_SCANCODE_K, KeyCode("K")}, {SDL_SCANCODE_L, KeyCode("L")},
    {SDL_SCANCODE_SEMICOLON, KeyCode("SEMICOLON")}, {SDL_SCANCODE_APOSTROPHE, KeyCode("APOSTROPHE")},
    {SDL_SCANCODE_GRAVE, KeyCode("GRAVE")}, {SDL_SCANCODE_LSHIFT, KeyCode("LSHIFT")},
    {SDL_SCANCODE_BACKSLASH, KeyCode("BACKSLASH")}, {SDL_SCANCODE_NONUSHASH, KeyCode("BACKSLASH")},
    {SDL_SCANCODE_Z, KeyCode("Z")}, {SDL_SCANCODE_X, KeyCode("X")}, {SDL_SCANCODE_C, KeyCode("C")},
    {SDL_SCANCODE_V, KeyCode("V")}, {SDL_SCANCODE_B, KeyCode("B")}, {SDL_SCANCODE_N, KeyCode("N")},
    {SDL_SCANCODE_M, KeyCode("M")}, {SDL_SCANCODE_COMMA, KeyCode("COMMA")},
    {SDL_SCANCODE_PERIOD, KeyCode("PERIOD")}, {SDL_SCANCODE_SLASH, KeyCode("SLASH")},
    {SDL_SCANCODE_RSHIFT, KeyCode("RSHIFT")}, {SDL_SCANCODE_KP_MULTIPLY, KeyCode("KP_MULTIPLY")},
    {SDL_SCANCODE_LALT, KeyCode("LALT")}, {SDL_SCANCODE_SPACE, KeyCode("SPACE")},
    {SDL_SCANCODE_CAPSLOCK, KeyCode("CAPSLOCK")}, {SDL_SCANCODE_F1, KeyCode("F1")},
    {SDL_SCANCODE_F2, KeyCode("F2")}, {SDL_SCANCODE_F3, KeyCode("F3")}, {SDL_SCANCODE_F4, KeyCode("F4")},
    {SDL_SCANCODE_F5, KeyCode("F5")}, {SDL_SCANCODE_F6, KeyCode("F6")}, {SDL_SCANCODE_F7, KeyCode("F7")},
    {SDL_SCANCODE_F8, KeyCode("F8")}, {SDL_SCANCODE_F9, KeyCode("F9")}, {SDL_SCANCODE_F10, KeyCode("F10")},
    {SDL_SCANCODE_NUMLOCKCLEAR, KeyCode("NUMLOCKCLEAR")}, {SDL_SCANCODE_SCROLLLOCK, KeyCode("SCROLLLOCK")},
    {SDL_SCANCODE_KP_7, KeyCode("KP_7")}, {SDL_SCANCODE_KP_8, KeyCode("KP_8")},
    {SDL_SCANCODE_KP_9, KeyCode("KP_9")}, {SDL_SCANCODE_KP_MINUS, KeyCode("KP_MINUS")},
    {SDL_SCANCODE_KP_4, KeyCode("KP_4")}, {SDL_SCANCODE_KP_5, KeyCode("KP_5")},
    {SDL_SCANCODE_KP_6, KeyCode("KP_6")}, {SDL_SCANCODE_KP_PLUS, KeyCode("KP_PLUS")},
    {SDL_SCANCODE_KP_1, KeyCode("KP_1")}, {SDL_SCANCODE_KP_2, KeyCode("KP_2")},
    {SDL_SCANCODE_KP_3, KeyCode("KP_3")}, {SDL_SCANCODE_KP_0, KeyCode("KP_0")},
    {SDL_SCANCODE_KP_PERIOD, KeyCode("KP_PERIOD")}, {SDL_SCANCODE_NONUSBACKSLASH, KeyCode("NONUSBACKSLASH")},
    {SDL_SCANCODE_F11, KeyCode("F11")}, {SDL_SCANCODE_F12, KeyCode("F12")},
    {SDL_SCANCODE_F13, KeyCode("F13")}, {SDL_SCANCODE_F14, KeyCode("F14")},
    {SDL_SCANCODE_F15, KeyCode("F15")}, {SDL_SCANCODE_INTERNATIONAL2, KeyCode("KANA")},
    {SDL_SCANCODE_LANG3, KeyCode("KANA")}, {SDL_SCANCODE_LANG4, KeyCode("KANA")},
    {SDL_SCANCODE_LANG1, KeyCode("KANA")}, {SDL_SCANCODE_INTERNATIONAL1, KeyCode("INTERNATIONAL1")},
    {SDL_SCANCODE_INTERNATIONAL4, KeyCode("INTERNATIONAL4")},
    {SDL_SCANCODE_INTERNATIONAL5, KeyCode("INTERNATIONAL5")},
    {SDL_SCANCODE_INTERNATIONAL3, KeyCode("INTERNATIONAL3")}, {SDL_SCANCODE_KP_EQUALS, KeyCode("KP_EQUALS")},
    {SDL_SCANCODE_AUDIOPREV, KeyCode("AUDIOPREV")}, {SDL_SCANCODE_LANG5, KeyCode("KANJI")},
    {SDL_SCANCODE_LANG2, KeyCode("KANJI")}, {SDL_SCANCODE_AUDIONEXT, KeyCode("AUDIONEXT")},
    {SDL_SCANCODE_KP_ENTER, KeyCode("KP_ENTER")}, {SDL_SCANCODE_RCTRL, KeyCode("RCTRL")},
    {SDL_SCANCODE_AUDIOMUTE, KeyCode("MUTE")}, {SDL_SCANCODE_MUTE, KeyCode("MUTE")},
    {SDL_SCANCODE_CALCULATOR, KeyCode("CALCULATOR")}, {SDL_SCANCODE_AUDIOPLAY, KeyCode("AUDIOPLAY")},
    {SDL_SCANCODE_AUDIOSTOP, KeyCode("AUDIOSTOP")}, {SDL_SCANCODE_VOLUMEDOWN, KeyCode("VOLUMEDOWN")},
    {SDL_SCANCODE_VOLUMEUP, KeyCode("VOLUMEUP")}, {SDL_SCANCODE_AC_HOME, KeyCode("AC_HOME")},
    {SDL_SCANCODE_KP_COMMA, KeyCode("KP_COMMA")}, {SDL_SCANCODE_KP_DIVIDE, KeyCode("KP_DIVIDE")},
    {SDL_SCANCODE_PRINTSCREEN, KeyCode("PRINTSCREEN")}, {SDL_SCANCODE_SYSREQ, KeyCode("PRINTSCREEN")},
    {SDL_SCANCODE_RALT, KeyCode("RALT")}, {SDL_SCANCODE_PAUSE, KeyCode("PAUSE")},
    {SDL_SCANCODE_HOME, KeyCode("HOME")}, {SDL_SCANCODE_UP, KeyCode("UP")},
    {SDL_SCANCODE_PAGEUP, KeyCode("PAGEUP")}, {SDL_SCANCODE_LEFT, KeyCode("LEFT")},
    {SDL_SCANCODE_RIGHT, KeyCode("RIGHT")}, {SDL_SCANCODE_END, KeyCode("END")},
    {SDL_SCANCODE_DOWN, KeyCode("DOWN")}, {SDL_SCANCODE_PAGEDOWN, KeyCode("PAGEDOWN")},
    {SDL_SCANCODE_INSERT, KeyCode("INSERT")}, {SDL_SCANCODE_DELETE, KeyCode("DELETE")},
    {SDL_SCANCODE_LGUI, KeyCode("LGUI")}, {SDL_SCANCODE_RGUI, KeyCode("RGUI")},
    {SDL_SCANCODE_APPLICATION, KeyCode("APPLICATION")}, {SDL_SCANCODE_POWER, KeyCode("POWER")},
    {SDL_SCANCODE_SLEEP, KeyCode("SLEEP")}, {SDL_SCANCODE_AC_SEARCH, KeyCode("AC_SEARCH")},
    {SDL_SCANCODE_AC_BOOKMARKS, KeyCode("AC_BOOKMARKS")}, {SDL_SCANCODE_AC_REFRESH, KeyCode("AC_REFRESH")},
    {SDL_SCANCODE_AC_STOP, KeyCode("AC_STOP")}, {SDL_SCANCODE_AC_FORWARD, KeyCode("AC_FORWARD")},
    {SDL_SCANCODE_AC_BACK, KeyCode("AC_BACK")}, {SDL_SCANCODE_COMPUTER, KeyCode("COMPUTER")},
    {SDL_SCANCODE_MAIL, KeyCode("MAIL")}, {SDL_SCANCODE_MEDIASELECT, KeyCode("MEDIASELECT")},
};

// The pairs laid out by scancode, so that a key's code is one lookup and not a search. A scancode
// without a pair keeps 0, which the lookups below take as no key.
struct Table {
    std::uint8_t dik[SDL_NUM_SCANCODES] = {};
    constexpr Table() {
        // Were a scancode listed twice, the later pair would win here.
        for (const Pair& p : kPairs) dik[p.sdl] = p.dik;
    }
};

// Built by the compiler, so it is ready before any code runs, and a scancode outside the array
// would stop the build.
constexpr Table kTable;

}  // namespace

// Gives 0 for SDL_SCANCODE_UNKNOWN, for a number out of range and for a key without a pair alike;
// a caller cannot tell them apart.
int DirectInputCode(SDL_Scancode scancode) {
    return scancode > 0 && scancode < SDL_NUM_SCANCODES ? kTable.dik[scancode] : 0;
}

// Going from scancode to code and back may land on another key: SDL_SCANCODE_LANG1 has the code of
// KANA, and that code gives SDL_SCANCODE_INTERNATIONAL2, the first KANA pair in the list.
SDL_Scancode ScancodeOf(int directInputCode) {
    for (const Pair& p : kPairs)
        if (p.dik == directInputCode) return p.sdl;
    // KeyName turns this into an empty string.
    return SDL_SCANCODE_UNKNOWN;
}

void MapKeyStates(const Uint8* sdlState, int sdlCount, std::uint8_t out[256]) {
    // Every key starts as up, so a release needs no handling of its own. It also wipes whatever
    // out held, so bindings, confirm keys and pads have to be added after this call.
    std::memset(out, 0, 256);
    // Keeps the loop inside both SDL's array and the table; keys beyond a shorter array read as
    // up.
    int n = sdlCount < SDL_NUM_SCANCODES ? sdlCount : SDL_NUM_SCANCODES;
    // Index 0 is SDL's unknown key and is skipped. The loop only sets codes, so where two keys
    // share one, either being held is enough and the other being up does not undo it.
    for (int i = 1; i < n; ++i)
        if (sdlState[i] && kTable.dik[i]) out[kTable.dik[i]] = 1;
}

// Fills an entry for each role. An empty name and an unknown one both end as SDL_SCANCODE_UNKNOWN,
// which ApplyKeyBindings passes over, so the role keeps the reading MapKeyStates gave it.
void ResolveKeyBindings(const Settings& settings, SDL_Scancode bound[kKeyRoles]) {
    for (int role = 0; role < kKeyRoles; ++role) {
        const std::string& name = settings.keys[role];
        // SDL compares key names without regard to case, so "left shift" finds Left Shift.
        bound[role] = name.empty() ? SDL_SCANCODE_UNKNOWN : SDL_GetScancodeFromName(name.c_str());
        // Only a name that was written but not found is worth a message. GetKeyStates resolves the
        // names once and again only after ReloadKeyBindings, so this is not printed at every
        // reading.
        if (!name.empty() && bound[role] == SDL_SCANCODE_UNKNOWN)
            std::fprintf(stderr, "zorble: settings.ini: no key is called \"%s\"; the usual one stays\n", name.c_str());
    }
}

void ApplyKeyBindings(const Uint8* sdlState, int sdlCount, const SDL_Scancode bound[kKeyRoles],
                      std::uint8_t out[256]) {
    // Suppose two roles, usually on Z and X, are swapped and only X is held. MapKeyStates has set
    // X's code; this loop sets Z's code to 1 from the held X, and X's code to 0 from the released
    // Z. Reading out instead of sdlState would let the first write spoil the second.
    for (int role = 0; role < kKeyRoles; ++role) {
        SDL_Scancode sc = bound[role];
        // Writes 0 as well as 1, so the role's usual key stops working for it. The new key's own
        // code is left as it was: with a role moved to K, holding K sets both codes, unless K's
        // code belongs to a moved role too.
        if (sc != SDL_SCANCODE_UNKNOWN) out[kKeyRoleCodes[role]] = sc < sdlCount && sdlState[sc] ? 1 : 0;
    }
}

void AddConfirmKeys(const Uint8* sdlState, int sdlCount, std::uint8_t out[256]) {
    auto down = [sdlState, sdlCount](SDL_Scancode sc) { return sc < sdlCount && sdlState[sc] != 0; };
    // Leaves out untouched, so a swing key held along with Alt still reads as down.
    if (down(SDL_SCANCODE_LALT) || down(SDL_SCANCODE_RALT)) return;
    // Needs to follow ApplyKeyBindings: with the swing moved to K and only Enter held, that step
    // writes 0 to the swing's code and this one puts 1 there. Walking the pairs finds each
    // scancode whose code is a confirm key, so both Enters are covered.
    for (const Pair& p : kPairs)
        if (UseOf(p.dik) == KeyUse::Confirm && down(p.sdl)) out[kKeyRoleCodes[kKeySwing]] = 1;
}

}  // namespace plat::detail
