// Sound through SDL_mixer: each sound handle owns its playback channels, used in turn;
// music streams from its file's bytes, kept in memory for as long as it plays.
#include "platform/Audio.h"

#include <SDL_mixer.h>
#ifdef __linux__
#include <dlfcn.h>
#endif

#include <cstdlib>

#include <vector>

#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/core/OutOfMemory.h"
#include "platform/sdl/Session.h"

namespace plat {

namespace {

struct Sound {
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    std::vector<unsigned char> bytes;  // the music's file, read by the stream
    int firstChannel = 0;
    int buffers = 0;
    int next = 0;
};

bool g_open = false;
// The device opener while it runs or is not yet joined; an SDL thread, so that SDL frees
// what it keeps for the thread when it ends.
SDL_Thread* g_opener = nullptr;
bool g_triedDummy = false;
int g_channels = 0;
// Never freed: the mixer's thread goes on streaming the music until the process is gone,
// and a table destroyed on the way out would pull the music's bytes from under it.
std::vector<Sound>& g_sounds = *new std::vector<Sound>;
Mix_Music* g_playing = nullptr;

#ifdef __linux__
void IgnoreAlsa(const char*, int, const char*, int, const char*, ...) {}

// ALSA's library writes its own failures (no sound card) to stderr; SDL reports them to us
// anyway. Its handler is set through the library SDL itself loads, if it is there at all.
void QuietenAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!alsa) alsa = dlopen("libasound.so.2", RTLD_NOW);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(IgnoreAlsa);
}
#else
void QuietenAlsa() {}
#endif

bool TryOpen() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

Sound* Find(Handle h) {
    return h >= 0 && h < static_cast<Handle>(g_sounds.size()) ? &g_sounds[h] : nullptr;
}

int OpenDevice(void*) {
    Mix_Init(MIX_INIT_MP3);
    QuietenAlsa();
    g_open = TryOpen();
    return 0;
}

void JoinOpener() {
    if (!g_opener) return;
    SDL_WaitThread(g_opener, nullptr);
    g_opener = nullptr;
}

// The first sound load waits here for the opener. With no device, SDL's dummy driver is
// chosen on this thread, since hints are not to be set while another thread reads them.
int MixerVolume(int steps) {
    if (TheSettings().muted) return 0;
    return steps <= 0 ? 0 : steps >= kVolumeSteps ? MIX_MAX_VOLUME : steps * MIX_MAX_VOLUME / kVolumeSteps;
}

bool DeviceReady() {
    JoinOpener();
    if (!g_open && !g_triedDummy) {
        // No device (a server, CI): run silently on SDL's dummy driver.
        g_triedDummy = true;
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        g_open = TryOpen();
    }
    return g_open;
}

}  // namespace

namespace detail {

// Opening the sound device takes a while: a sound server to reach, and with no device at
// all, SDL's device watcher stops only at its next tenth-of-a-second check before the dummy
// driver can start. So the device is opened on a thread of its own while the renderer is
// made and the pictures load, which start or stop no subsystem and set no hints.
void OpenAudio() {
    if (g_open || g_opener) return;
    g_sounds.reserve(64);
    g_opener = SDL_CreateThread(OpenDevice, "zorble-sound", nullptr);
    if (g_opener) {
        std::atexit(JoinOpener);  // a kit that never loads a sound still ends the thread first
        return;
    }
    OpenDevice(nullptr);
}

void ApplyVolumes() {
    if (!g_open) return;
    Mix_VolumeMusic(MixerVolume(TheSettings().musicVolume));
    Mix_Volume(-1, MixerVolume(TheSettings().effectsVolume));
}

}  // namespace detail

void PauseSound(bool paused) {
    if (!g_open) return;
    if (paused) {
        Mix_PauseMusic();
        Mix_Pause(-1);
    } else {
        Mix_ResumeMusic();
        Mix_Resume(-1);
    }
}

namespace {

Handle ReadSound(const char* path, int buffers) {
    std::vector<unsigned char> bytes;
    if (!DeviceReady() || !path || !ReadWholeFile(path, bytes)) return kNoHandle;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;  // decoded whole
    if (!chunk) return kNoHandle;
    Sound sound;
    sound.chunk = chunk;
    sound.buffers = buffers < 1 ? 1 : buffers > 8 ? 8 : buffers;
    sound.firstChannel = g_channels;
    g_channels += sound.buffers;
    Mix_AllocateChannels(g_channels);
    for (int c = sound.firstChannel; c < g_channels; ++c) Mix_Volume(c, MixerVolume(TheSettings().effectsVolume));
    g_sounds.push_back(std::move(sound));
    return static_cast<Handle>(g_sounds.size()) - 1;
}

Handle ReadMusic(const char* path) {
    Sound sound;
    if (!DeviceReady() || !path || !ReadWholeFile(path, sound.bytes) || sound.bytes.empty()) return kNoHandle;
    SDL_RWops* rw = SDL_RWFromConstMem(sound.bytes.data(), static_cast<int>(sound.bytes.size()));
    sound.music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!sound.music) return kNoHandle;
    // The vector's buffer moves with it, so the stream keeps reading the same bytes.
    g_sounds.push_back(std::move(sound));
    return static_cast<Handle>(g_sounds.size()) - 1;
}

}  // namespace

Handle LoadSound(const char* path, int buffers) {
    return detail::UnlessOutOfMemory(kNoHandle, [&] { return ReadSound(path, buffers); });
}

Handle LoadMusic(const char* path) { return detail::UnlessOutOfMemory(kNoHandle, [&] { return ReadMusic(path); }); }

int PlaySound(Handle h, Play how) {
    Sound* sound = Find(h);
    if (!sound) return -1;
    if (SoundStartsHeld()) return 0;
    int loops = how == Play::Loop ? -1 : 0;
    if (sound->music) {
        g_playing = sound->music;
        Mix_VolumeMusic(MixerVolume(TheSettings().musicVolume));
        return Mix_PlayMusic(sound->music, how == Play::Loop ? -1 : 1) == 0 ? 0 : -1;
    }
    int channel = sound->firstChannel + sound->next;
    sound->next = (sound->next + 1) % sound->buffers;
    return Mix_PlayChannel(channel, sound->chunk, loops) >= 0 ? 0 : -1;
}

int StopSound(Handle h) {
    Sound* sound = Find(h);
    if (!sound) return -1;
    if (sound->music) {
        if (g_playing == sound->music && Mix_PlayingMusic()) Mix_HaltMusic();
        return 0;
    }
    for (int i = 0; i < sound->buffers; ++i) Mix_HaltChannel(sound->firstChannel + i);
    return 0;
}

}  // namespace plat
