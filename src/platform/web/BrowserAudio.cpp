// Sound in the browser: the same MP3 and WAV bytes as the desktop, read out of data.dat and
// handed to the page's Web Audio player (web/page.js), which decodes them once.
#include <emscripten.h>

#include <vector>

#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/core/SoundCheck.h"

namespace {

// clang-format off
EM_JS(void, JsLoadSound, (int id, const unsigned char* bytes, int size, int copies, int music), {
    if (Module.zorbleAudio) Module.zorbleAudio.load(id, HEAPU8.slice(bytes, bytes + size), copies, !!music);
});

EM_JS(void, JsPlaySound, (int id, int loop), {
    if (Module.zorbleAudio) Module.zorbleAudio.play(id, !!loop);
});

EM_JS(void, JsStopSound, (int id), {
    if (Module.zorbleAudio) Module.zorbleAudio.stop(id);
});

EM_JS(void, JsPauseSound, (int paused), {
    if (Module.zorbleAudio) Module.zorbleAudio.pause(!!paused);
});
// clang-format on

plat::Handle g_nextSound = 0;

plat::Handle Load(const char* path, int copies, bool music) {
    std::vector<unsigned char> bytes;
    if (!path || !plat::ReadWholeFile(path, bytes) || !plat::detail::LooksPlayable(path, bytes))
        return plat::kNoHandle;
    plat::Handle id = g_nextSound++;
    JsLoadSound(id, bytes.data(), static_cast<int>(bytes.size()), copies > 0 ? copies : 1, music ? 1 : 0);
    return id;
}

bool Known(plat::Handle sound) { return sound >= 0 && sound < g_nextSound; }

}  // namespace

namespace plat {

Handle LoadSound(const char* path, int buffers) { return Load(path, buffers, false); }
Handle LoadMusic(const char* path) { return Load(path, 1, true); }

int PlaySound(Handle sound, Play how) {
    if (!Known(sound)) return -1;
    if (SoundStartsHeld()) return 0;
    JsPlaySound(sound, how == Play::Loop ? 1 : 0);
    return 0;
}

int StopSound(Handle sound) {
    if (!Known(sound)) return -1;
    JsStopSound(sound);
    return 0;
}

void PauseSound(bool paused) { JsPauseSound(paused ? 1 : 0); }

}  // namespace plat
