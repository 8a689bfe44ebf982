// The keyboard is read in one place, once per pass, into the hold counters KeyHold.
#pragma once
#include <cstdint>

// Scan codes of the keys the game and its settings screen read, and those a key script can
// name besides.
constexpr int KEY_ESCAPE = 0x01;
constexpr int KEY_I = 0x17;
constexpr int KEY_P = 0x19;
constexpr int KEY_RETURN = 0x1C;
constexpr int KEY_LSHIFT = 0x2A;
constexpr int KEY_Z = 0x2C;
constexpr int KEY_M = 0x32;  // mute, which the window answers itself
constexpr int KEY_RSHIFT = 0x36;
constexpr int KEY_SPACE = 0x39;
constexpr int KEY_CAPSLOCK = 0x3A;
constexpr int KEY_F11 = 0x57;  // fullscreen, which the window answers itself
constexpr int KEY_PAD_ENTER = 0x9C;  // confirms as Enter does
constexpr int KEY_UP = 0xC8;
constexpr int KEY_LEFT = 0xCB;
constexpr int KEY_RIGHT = 0xCD;
constexpr int KEY_DOWN = 0xD0;

extern int KeyHold[256];  // consecutive passes each key has been held, by scan code

void SampleKeys();

// Auto-repeat of the title menu: fires on the 1st pass of a hold, then on the 24th, 32nd, ...
inline bool KeyRepeats(int hold) { return hold == 1 || (hold > 20 && hold % 8 == 0); }
