// The keyboard is read in one place, once per pass, into the hold counters KeyHold.
#pragma once
#include <cstdint>

extern std::uint8_t KeyRaw[256];  // this pass's key states, 1 = down

void SampleKeys();

// Auto-repeat of the title menu: fires on the 1st pass of a hold, then on the 24th, 32nd, ...
inline bool KeyRepeats(int hold) { return hold == 1 || (hold > 20 && hold % 8 == 0); }
