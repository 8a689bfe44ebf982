#include "platform/offscreen/Offscreen.h"

#include <cstring>
#include <vector>

#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Window.h"

// Stand-in off-screen back end: simulated clock and keyboard, nothing drawn or heard.
namespace {
int g_fps = 60;
std::uint32_t g_clockStart = 0;
int g_presents = 0;
int (*g_messageHook)(int) = nullptr;
std::uint8_t g_keys[256] = {};
plat::Handle g_nextSound = 0;
}  // namespace

namespace plat {

void SetWindowCaption(const char*) {}
void SetWindowIcon(const std::uint8_t*, std::size_t) {}
void SetLogFile(bool) {}
void SetWindowResizable(bool) {}
void SetWindowed(bool) {}
void SetScreenMode(const ScreenMode&) {}
int InitKit() { return 0; }
void SetBilinearFilter(bool) {}
void SetRunWhileInactive(bool) {}
void SetDefaultFontFace(const char*) {}

int Present() {
    ++g_presents;
    return 0;
}

int ProcessMessages() { return g_messageHook ? g_messageHook(g_presents) : 0; }
void ClearScreen() {}
void ClearDebugText() {}

std::uint32_t Millis() {
    return g_clockStart +
           static_cast<std::uint32_t>(static_cast<std::uint64_t>(g_presents) * 1000u /
                                      static_cast<std::uint64_t>(g_fps));
}

void GetKeyStates(std::uint8_t out[256]) { std::memcpy(out, g_keys, 256); }

int AnyInputDown() {
    for (int i = 0; i < 256; ++i)
        if (g_keys[i] && i != 0x3A && i != 0x70 && i != 0x94) return 1;
    return 0;
}

Handle LoadSound(const char* path, int) {
    std::vector<unsigned char> bytes;
    return ReadWholeFile(path, bytes) ? g_nextSound++ : kNoHandle;
}
Handle LoadMusic(const char* path) { return LoadSound(path, 1); }
int PlaySound(Handle, Play) { return 0; }
int StopSound(Handle) { return 0; }

namespace offscreen {
void SetFps(int fps) { g_fps = fps; }
void SetClockStart(std::uint32_t ms) { g_clockStart = ms; }
int Presents() { return g_presents; }
void SetMessageHook(int (*hook)(int)) { g_messageHook = hook; }
void SetKey(int scanCode, bool down) { g_keys[scanCode & 255] = down ? 1 : 0; }
bool SaveFrame(const char*) { return false; }
}  // namespace offscreen

}  // namespace plat
