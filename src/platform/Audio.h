// Sound effects and music. Each sound handle has its playback buffers used in turn, so
// up to that many copies of one sound overlap; stop stops every copy.
#pragma once
#include "platform/Graphics.h"

namespace plat {

enum class Play { Once, Loop };

Handle LoadSound(const char* path, int buffers);
// Music is one track at a time and may stream from memory.
Handle LoadMusic(const char* path);
int PlaySound(Handle sound, Play how);  // from the start, in the background
int StopSound(Handle sound);

// While held, a play starts nothing (and says it succeeded): passes played again after a
// rollback made their sounds the first time. Stops still stop.
void HoldSoundStarts(bool held);
bool SoundStartsHeld();

}  // namespace plat
