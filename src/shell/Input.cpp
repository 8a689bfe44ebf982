/*
 * Counts the passes in a row each key is down: 1 is a fresh press, 0 is up.
 */
#include "shell/Input.h"

#include "match/MatchState.h"
#include "platform/Input.h"

std::uint8_t KeyRaw[256] = {};

void SampleKeys() {
    plat::GetKeyStates(KeyRaw);
    for (int i = 0; i < 256; ++i) KeyHold[i] = KeyRaw[i] != 0 ? KeyHold[i] + 1 : 0;
}
