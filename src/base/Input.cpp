/*
 * Opens each pass through ReadKeys, then raises held keys' counters and zeroes released ones.
 */
#include "base/Input.h"

#include "base/ReplayTap.h"

int KeyHold[256] = {};

void SampleKeys() {
    static std::uint8_t down[256] = {};  // this pass's key states, 1 = down
    g_replayTap.ReadKeys(down);
    for (int i = 0; i < 256; ++i) KeyHold[i] = down[i] != 0 ? KeyHold[i] + 1 : 0;
}
