// The off-screen back end of the node build of zorble-sim: the web canvas's picture store and
// fonts, a simulated clock and a scripted keyboard. It keeps no picture of its own, so every
// run is a run without pixels and no frame can be saved.
#include <cstring>

#include "platform/Input.h"
#include "platform/Window.h"
#include "platform/common/IgnoredKeys.h"
#include "platform/offscreen/Offscreen.h"
#include "platform/web/WebCanvas.h"

namespace {

constexpr int kDefaultFps = 60;
constexpr int kMsPerSecond = 1000;
constexpr int kKeyCount = 256;

int g_fps = kDefaultFps;
std::uint32_t g_clockStart = 0;
int g_presents = 0;
int (*g_messageHook)(int) = nullptr;
std::uint8_t g_keys[kKeyCount] = {};

}  // namespace

namespace plat {

void SetWindowCaption(const char*) {}
void SetWindowIcon(const std::uint8_t*, std::size_t) {}
void SetLogFile(bool) {}
void SetWindowResizable(bool) {}
void SetWindowed(bool) {}
void SetScreenMode(const ScreenMode&) {}

int InitKit() {
    detail::WebCanvas::Get().Open();
    return 0;
}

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
    return g_clockStart + static_cast<std::uint32_t>(static_cast<std::uint64_t>(g_presents) * kMsPerSecond /
                                                     static_cast<std::uint64_t>(g_fps));
}

void GetKeyStates(std::uint8_t out[256]) { std::memcpy(out, g_keys, kKeyCount); }

int AnyInputDown() {
    for (int i = 0; i < kKeyCount; ++i)
        if (g_keys[i] && !detail::IgnoredByAnyInput(i)) return 1;
    return 0;
}

namespace offscreen {

void SetFps(int fps) { g_fps = fps > 0 ? fps : kDefaultFps; }
void SetClockStart(std::uint32_t ms) { g_clockStart = ms; }
int Presents() { return g_presents; }
void SetMessageHook(int (*hook)(int)) { g_messageHook = hook; }
void SetKey(int scanCode, bool down) { g_keys[scanCode & (kKeyCount - 1)] = down ? 1 : 0; }
void SetPainting(bool) {}
bool SaveFrame(const char*) { return false; }

}  // namespace offscreen

}  // namespace plat
