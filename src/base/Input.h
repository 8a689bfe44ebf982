// The keyboard is read in one place, once per pass, into the hold counters KeyHold.
#pragma once
#include <cstdint>

#include "platform/core/Keys.h"

// Scan codes of the keys the game and its settings screen read, and those a key script can
// name besides, from the one key list.
constexpr int KEY_ESCAPE = plat::KeyCode("ESCAPE");
constexpr int KEY_I = plat::KeyCode("I");
constexpr int KEY_P = plat::KeyCode("P");
constexpr int KEY_RETURN = plat::KeyCode("RETURN");
constexpr int KEY_F = plat::KeyCode("F");  // a watched replay's fast-forward
constexpr int KEY_LSHIFT = plat::KeyCode("LSHIFT");
constexpr int KEY_Z = plat::KeyCode("Z");
constexpr int KEY_M = plat::KeyCode("M");  // mute, which the window answers itself
constexpr int KEY_RSHIFT = plat::KeyCode("RSHIFT");
constexpr int KEY_SPACE = plat::KeyCode("SPACE");
constexpr int KEY_CAPSLOCK = plat::KeyCode("CAPSLOCK");
constexpr int KEY_F11 = plat::KeyCode("F11");  // fullscreen, which the window answers itself
constexpr int KEY_PAD_ENTER = plat::KeyCode("KP_ENTER");  // confirms as Enter does
constexpr int KEY_UP = plat::KeyCode("UP");
constexpr int KEY_LEFT = plat::KeyCode("LEFT");
constexpr int KEY_RIGHT = plat::KeyCode("RIGHT");
constexpr int KEY_DOWN = plat::KeyCode("DOWN");

extern int KeyHold[256];  // consecutive passes each key has been held, by scan code

void SampleKeys();

// Auto-repeat of the title menu: fires on the 1st pass of a hold, then on the 24th, 32nd, ...
inline bool KeyRepeats(int hold) { return hold == 1 || (hold > 20 && hold % 8 == 0); }
