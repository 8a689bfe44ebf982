// The switch every back end's PlaySound obeys.
#include "platform/Audio.h"

namespace plat {

namespace {
bool g_held = false;
}

void HoldSoundStarts(bool held) { g_held = held; }
bool SoundStartsHeld() { return g_held; }

}  // namespace plat
