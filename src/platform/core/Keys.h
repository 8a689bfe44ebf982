// The keyboard as the game knows it, in one list: every key a keyboard has, by its name, its
// DirectInput scan code (the game's index of keys), what the game does with it, and the codes a
// browser reports for it. The window's key map, the pads, the keys "anything down" ignores, the
// key scripts' names, the Controls page and the page's key table (written by the build) all
// read this list.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace plat {

// What the game, its settings screen or the window do with a key.
enum class KeyUse : std::uint8_t {
    None,
    Swing,       // one player's sword, and confirm in the menus
    RightSwing,  // the right-hand swordsman's sword (two players)
    LeftSwing,   // the left-hand swordsman's sword (two players)
    Up,
    Down,
    Left,        // the settings screen's values
    Right,
    Hidden,      // held on the title for the hidden entry
    Chance,      // forces the next falling object's chance roll
    Settings,    // opens the settings screen
    Mute,        // the window answers it itself
    Fullscreen,  // the window answers it itself
    Confirm,     // confirms in the menus as the swing does
    Ignored,     // lock and input-method keys: never "a key pressed"
};

struct KeyInfo {
    const char* name;   // upper case; key scripts may use it (any case) where scripted
    std::uint8_t code;  // DirectInput scan code
    KeyUse use;
    bool scripted;      // scripts name other keys by code ("0x1E"), as traces and settings show them
    const char* page;   // the browser's KeyboardEvent.code values, space-separated; "" for none
};

// clang-format off
inline constexpr KeyInfo kKeys[] = {
    {"ESCAPE", 0x01, KeyUse::Settings, true, "Escape"},
    {"1", 0x02, KeyUse::None, false, "Digit1"},
    {"2", 0x03, KeyUse::None, false, "Digit2"},
    {"3", 0x04, KeyUse::None, false, "Digit3"},
    {"4", 0x05, KeyUse::None, false, "Digit4"},
    {"5", 0x06, KeyUse::None, false, "Digit5"},
    {"6", 0x07, KeyUse::None, false, "Digit6"},
    {"7", 0x08, KeyUse::None, false, "Digit7"},
    {"8", 0x09, KeyUse::None, false, "Digit8"},
    {"9", 0x0A, KeyUse::None, false, "Digit9"},
    {"0", 0x0B, KeyUse::None, false, "Digit0"},
    {"MINUS", 0x0C, KeyUse::None, false, "Minus"},
    {"EQUALS", 0x0D, KeyUse::None, false, "Equal"},
    {"BACKSPACE", 0x0E, KeyUse::None, false, "Backspace"},
    {"TAB", 0x0F, KeyUse::None, false, "Tab"},
    {"Q", 0x10, KeyUse::None, false, "KeyQ"},
    {"W", 0x11, KeyUse::None, false, "KeyW"},
    {"E", 0x12, KeyUse::None, false, "KeyE"},
    {"R", 0x13, KeyUse::None, false, "KeyR"},
    {"T", 0x14, KeyUse::None, false, "KeyT"},
    {"Y", 0x15, KeyUse::None, false, "KeyY"},
    {"U", 0x16, KeyUse::None, false, "KeyU"},
    {"I", 0x17, KeyUse::Chance, true, "KeyI"},
    {"O", 0x18, KeyUse::None, false, "KeyO"},
    {"P", 0x19, KeyUse::Hidden, true, "KeyP"},
    {"LEFTBRACKET", 0x1A, KeyUse::None, false, "BracketLeft"},
    {"RIGHTBRACKET", 0x1B, KeyUse::None, false, "BracketRight"},
    {"RETURN", 0x1C, KeyUse::Confirm, true, "Enter"},
    {"LCTRL", 0x1D, KeyUse::None, false, "ControlLeft"},
    {"A", 0x1E, KeyUse::None, false, "KeyA"},
    {"S", 0x1F, KeyUse::None, false, "KeyS"},
    {"D", 0x20, KeyUse::None, false, "KeyD"},
    {"F", 0x21, KeyUse::None, false, "KeyF"},
    {"G", 0x22, KeyUse::None, false, "KeyG"},
    {"H", 0x23, KeyUse::None, false, "KeyH"},
    {"J", 0x24, KeyUse::None, false, "KeyJ"},
    {"K", 0x25, KeyUse::None, false, "KeyK"},
    {"L", 0x26, KeyUse::None, false, "KeyL"},
    {"SEMICOLON", 0x27, KeyUse::None, false, "Semicolon"},
    {"APOSTROPHE", 0x28, KeyUse::None, false, "Quote"},
    {"GRAVE", 0x29, KeyUse::None, false, "Backquote"},
    {"LSHIFT", 0x2A, KeyUse::LeftSwing, true, "ShiftLeft"},
    {"BACKSLASH", 0x2B, KeyUse::None, false, "Backslash"},
    {"Z", 0x2C, KeyUse::Swing, true, "KeyZ"},
    {"X", 0x2D, KeyUse::None, false, "KeyX"},
    {"C", 0x2E, KeyUse::None, false, "KeyC"},
    {"V", 0x2F, KeyUse::None, false, "KeyV"},
    {"B", 0x30, KeyUse::None, false, "KeyB"},
    {"N", 0x31, KeyUse::None, false, "KeyN"},
    {"M", 0x32, KeyUse::Mute, false, "KeyM"},
    {"COMMA", 0x33, KeyUse::None, false, "Comma"},
    {"PERIOD", 0x34, KeyUse::None, false, "Period"},
    {"SLASH", 0x35, KeyUse::None, false, "Slash"},
    {"RSHIFT", 0x36, KeyUse::RightSwing, true, "ShiftRight"},
    {"KP_MULTIPLY", 0x37, KeyUse::None, false, "NumpadMultiply"},
    {"LALT", 0x38, KeyUse::None, false, "AltLeft"},
    {"SPACE", 0x39, KeyUse::Confirm, true, "Space"},
    {"CAPSLOCK", 0x3A, KeyUse::Ignored, true, "CapsLock"},
    {"F1", 0x3B, KeyUse::None, false, ""},
    {"F2", 0x3C, KeyUse::None, false, ""},
    {"F3", 0x3D, KeyUse::None, false, ""},
    {"F4", 0x3E, KeyUse::None, false, ""},
    {"F5", 0x3F, KeyUse::None, false, ""},
    {"F6", 0x40, KeyUse::None, false, ""},
    {"F7", 0x41, KeyUse::None, false, ""},
    {"F8", 0x42, KeyUse::None, false, ""},
    {"F9", 0x43, KeyUse::None, false, ""},
    {"F10", 0x44, KeyUse::None, false, ""},
    {"NUMLOCKCLEAR", 0x45, KeyUse::None, false, "NumLock"},
    {"SCROLLLOCK", 0x46, KeyUse::None, false, "ScrollLock"},
    {"KP_7", 0x47, KeyUse::None, false, "Numpad7"},
    {"KP_8", 0x48, KeyUse::None, false, "Numpad8"},
    {"KP_9", 0x49, KeyUse::None, false, "Numpad9"},
    {"KP_MINUS", 0x4A, KeyUse::None, false, "NumpadSubtract"},
    {"KP_4", 0x4B, KeyUse::None, false, "Numpad4"},
    {"KP_5", 0x4C, KeyUse::None, false, "Numpad5"},
    {"KP_6", 0x4D, KeyUse::None, false, "Numpad6"},
    {"KP_PLUS", 0x4E, KeyUse::None, false, "NumpadAdd"},
    {"KP_1", 0x4F, KeyUse::None, false, "Numpad1"},
    {"KP_2", 0x50, KeyUse::None, false, "Numpad2"},
    {"KP_3", 0x51, KeyUse::None, false, "Numpad3"},
    {"KP_0", 0x52, KeyUse::None, false, "Numpad0"},
    {"KP_PERIOD", 0x53, KeyUse::None, false, "NumpadDecimal"},
    {"NONUSBACKSLASH", 0x56, KeyUse::None, false, "IntlBackslash"},
    {"F11", 0x57, KeyUse::Fullscreen, false, ""},
    {"F12", 0x58, KeyUse::None, false, ""},
    {"F13", 0x64, KeyUse::None, false, ""},
    {"F14", 0x65, KeyUse::None, false, ""},
    {"F15", 0x66, KeyUse::None, false, ""},
    {"KANA", 0x70, KeyUse::Ignored, false, "KanaMode Lang1"},
    {"INTERNATIONAL1", 0x73, KeyUse::None, false, "IntlRo"},
    {"INTERNATIONAL4", 0x79, KeyUse::None, false, "Convert"},
    {"INTERNATIONAL5", 0x7B, KeyUse::None, false, "NonConvert"},
    {"INTERNATIONAL3", 0x7D, KeyUse::None, false, "IntlYen"},
    {"KP_EQUALS", 0x8D, KeyUse::None, false, ""},
    {"AUDIOPREV", 0x90, KeyUse::None, false, ""},
    {"KANJI", 0x94, KeyUse::Ignored, false, ""},
    {"AUDIONEXT", 0x99, KeyUse::None, false, ""},
    {"KP_ENTER", 0x9C, KeyUse::Confirm, false, "NumpadEnter"},
    {"RCTRL", 0x9D, KeyUse::None, false, "ControlRight"},
    {"MUTE", 0xA0, KeyUse::None, false, ""},
    {"CALCULATOR", 0xA1, KeyUse::None, false, ""},
    {"AUDIOPLAY", 0xA2, KeyUse::None, false, ""},
    {"AUDIOSTOP", 0xA4, KeyUse::None, false, ""},
    {"VOLUMEDOWN", 0xAE, KeyUse::None, false, ""},
    {"VOLUMEUP", 0xB0, KeyUse::None, false, ""},
    {"AC_HOME", 0xB2, KeyUse::None, false, ""},
    {"KP_COMMA", 0xB3, KeyUse::None, false, ""},
    {"KP_DIVIDE", 0xB5, KeyUse::None, false, "NumpadDivide"},
    {"PRINTSCREEN", 0xB7, KeyUse::None, false, ""},
    {"RALT", 0xB8, KeyUse::None, false, "AltRight"},
    {"PAUSE", 0xC5, KeyUse::None, false, ""},
    {"HOME", 0xC7, KeyUse::None, false, "Home"},
    {"UP", 0xC8, KeyUse::Up, true, "ArrowUp"},
    {"PAGEUP", 0xC9, KeyUse::None, false, "PageUp"},
    {"LEFT", 0xCB, KeyUse::Left, true, "ArrowLeft"},
    {"RIGHT", 0xCD, KeyUse::Right, true, "ArrowRight"},
    {"END", 0xCF, KeyUse::None, false, "End"},
    {"DOWN", 0xD0, KeyUse::Down, true, "ArrowDown"},
    {"PAGEDOWN", 0xD1, KeyUse::None, false, "PageDown"},
    {"INSERT", 0xD2, KeyUse::None, false, "Insert"},
    {"DELETE", 0xD3, KeyUse::None, false, "Delete"},
    {"LGUI", 0xDB, KeyUse::None, false, "MetaLeft"},
    {"RGUI", 0xDC, KeyUse::None, false, "MetaRight"},
    {"APPLICATION", 0xDD, KeyUse::None, false, "ContextMenu"},
    {"POWER", 0xDE, KeyUse::None, false, ""},
    {"SLEEP", 0xDF, KeyUse::None, false, ""},
    {"AC_SEARCH", 0xE5, KeyUse::None, false, ""},
    {"AC_BOOKMARKS", 0xE6, KeyUse::None, false, ""},
    {"AC_REFRESH", 0xE7, KeyUse::None, false, ""},
    {"AC_STOP", 0xE8, KeyUse::None, false, ""},
    {"AC_FORWARD", 0xE9, KeyUse::None, false, ""},
    {"AC_BACK", 0xEA, KeyUse::None, false, ""},
    {"COMPUTER", 0xEB, KeyUse::None, false, ""},
    {"MAIL", 0xEC, KeyUse::None, false, ""},
    {"MEDIASELECT", 0xED, KeyUse::None, false, ""},
};
// clang-format on

namespace detail {

void NotAKeyName();  // never defined: a name below that names no key stops the build

// Where each scan code's key lies in the list.
struct KeyIndex {
    std::int16_t at[256];
    constexpr KeyIndex() : at{} {
        for (std::int16_t& a : at) a = -1;
        for (std::size_t i = 0; i < std::size(kKeys); ++i) at[kKeys[i].code] = static_cast<std::int16_t>(i);
    }
};
inline constexpr KeyIndex kKeyIndex;

constexpr bool OneKeyToACode() {
    for (std::size_t i = 1; i < std::size(kKeys); ++i)
        if (kKeys[i - 1].code >= kKeys[i].code) return false;
    return true;
}
static_assert(OneKeyToACode(), "the list runs by scan code, one key to a code");

constexpr bool OneKeyToAName() {
    for (std::size_t i = 0; i < std::size(kKeys); ++i)
        for (std::size_t j = i + 1; j < std::size(kKeys); ++j)
            if (std::string_view(kKeys[i].name) == kKeys[j].name) return false;
    return true;
}
static_assert(OneKeyToAName(), "a name names one key");

}  // namespace detail

// The scan code of a key by its name in the list, checked while compiling.
consteval int KeyCode(std::string_view name) {
    for (const KeyInfo& k : kKeys)
        if (name == k.name) return k.code;
    detail::NotAKeyName();
    return 0;
}

// The scan code of the first key with that use; 0 when none has it.
constexpr int KeyCodeFor(KeyUse use) {
    for (const KeyInfo& k : kKeys)
        if (k.use == use) return k.code;
    return 0;
}

// The key at a scan code; nullptr for a code no key has.
constexpr const KeyInfo* KeyAt(int code) {
    return code >= 0 && code < 256 && detail::kKeyIndex.at[code] >= 0 ? &kKeys[detail::kKeyIndex.at[code]] : nullptr;
}

constexpr KeyUse UseOf(int code) {
    const KeyInfo* k = KeyAt(code);
    return k ? k->use : KeyUse::None;
}

// Caps Lock, Kana and Kanji: held or latched by the keyboard's own state, never a press.
constexpr bool IgnoredByAnyInput(int code) { return UseOf(code) == KeyUse::Ignored; }

}  // namespace plat
