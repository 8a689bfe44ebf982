// Sound without a device: a load succeeds when the file could be played, and plays and stops
// do nothing here (the game's own calls are what the sim records).
#include <cstring>
#include <vector>

#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/common/OutOfMemory.h"
#include "platform/offscreen/SoundCheck.h"

namespace plat {

namespace {

Handle g_nextSound = 0;

bool EndsWith(const char* path, const char* ext) {
    std::size_t n = std::strlen(path), e = std::strlen(ext);
    if (n < e) return false;
    for (std::size_t i = 0; i < e; ++i) {
        char c = path[n - e + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != ext[i]) return false;
    }
    return true;
}

Handle Check(const char* path) {
    std::vector<unsigned char> bytes;
    if (!path || !ReadWholeFile(path, bytes)) return kNoHandle;
    bool playable = EndsWith(path, ".wav")   ? detail::LooksLikeWav(bytes)
                    : EndsWith(path, ".mp3") ? detail::LooksLikeMp3(bytes)
                                             : detail::LooksLikeWav(bytes) || detail::LooksLikeMp3(bytes);
    return playable ? g_nextSound++ : kNoHandle;
}

}  // namespace

Handle LoadSound(const char* path, int) { return detail::UnlessOutOfMemory(kNoHandle, [&] { return Check(path); }); }
Handle LoadMusic(const char* path) { return detail::UnlessOutOfMemory(kNoHandle, [&] { return Check(path); }); }
int PlaySound(Handle sound, Play) { return sound >= 0 && sound < g_nextSound ? 0 : -1; }
int StopSound(Handle sound) { return sound >= 0 && sound < g_nextSound ? 0 : -1; }

}  // namespace plat
