// The keyboard as 256 states indexed by DirectInput scan code, and the "anything down" test.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// Fills out[256] with 1 for each key down, 0 for each key up.
void GetKeyStates(std::uint8_t out[256]);
// Non-zero when any key but Caps Lock, Kana and Kanji, any pad button, or a mouse button
// inside the window is down.
int AnyInputDown();

// Moving the game's keys from the Controls screen. The game knows keys by scan code; the
// settings keep them by name.
// The name the settings keep for the key at a scan code (the window's "Right Shift", the
// script's "RSHIFT" off screen); empty where keys are not named (the browser: not movable).
std::string KeyName(int scanCode);
// While on, every key reads as itself, the moved roles and the extra confirm keys left aside,
// so that the key a player presses for a role is seen for what it is.
void ReadKeysPlain(bool on);
// The settings' keys changed: take them up again.
void ReloadKeyBindings();

}  // namespace plat
