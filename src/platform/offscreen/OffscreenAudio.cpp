// Sound without a device: a load succeeds when the file could be played, and plays and stops
// do nothing here (the game's own calls are what the sim records).
#include <vector>

#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/core/OutOfMemory.h"
#include "platform/core/SoundCheck.h"

namespace plat {

namespace {

Handle g_nextSound = 0;

Handle Check(const char* path) {
    std::vector<unsigned char> bytes;
    if (!path || !ReadWholeFile(path, bytes)) return kNoHandle;
    return detail::LooksPlayable(path, bytes) ? g_nextSound++ : kNoHandle;
}

}  // namespace

Handle LoadSound(const char* path, int) { return detail::UnlessOutOfMemory(kNoHandle, [&] { return Check(path); }); }
Handle LoadMusic(const char* path) { return detail::UnlessOutOfMemory(kNoHandle, [&] { return Check(path); }); }
int PlaySound(Handle sound, Play) { return sound >= 0 && sound < g_nextSound ? 0 : -1; }
int StopSound(Handle sound) { return sound >= 0 && sound < g_nextSound ? 0 : -1; }

}  // namespace plat
