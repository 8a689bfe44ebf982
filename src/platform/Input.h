// The keyboard as 256 states indexed by DirectInput scan code, and the "anything down" test.
#pragma once
#include <cstdint>

namespace plat {

// Fills out[256] with 1 for each key down, 0 for each key up.
void GetKeyStates(std::uint8_t out[256]);
// Non-zero when any key but Caps Lock, Kana and Kanji, any pad button, or a mouse button
// inside the window is down.
int AnyInputDown();

}  // namespace plat
