// Stand-in until the SDL window back end is written: the window cannot be opened.
#include <cstdio>

#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Window.h"

namespace plat {

void SetWindowCaption(const char*) {}
void SetWindowIcon(const std::uint8_t*, std::size_t) {}
void SetLogFile(bool) {}
void SetWindowResizable(bool) {}
void SetWindowed(bool) {}
void SetScreenMode(const ScreenMode&) {}
// The reason goes to stderr, since -1 alone does not carry it.
int InitKit() {
    std::fprintf(stderr, "zorble: no window back end yet\n");
    return -1;
}
void SetBilinearFilter(bool) {}
void SetRunWhileInactive(bool) {}
void SetDefaultFontFace(const char*) {}
int Present() { return -1; }
int ProcessMessages() { return -1; }
void ClearScreen() {}
void ClearDebugText() {}
// Time stands still here: a loop that waits for this value to grow would never end.
std::uint32_t Millis() { return 0; }
void GetKeyStates(std::uint8_t out[256]) {
    for (int i = 0; i < 256; ++i) out[i] = 0;
}
int AnyInputDown() { return 0; }
Handle LoadSound(const char*, int) { return kNoHandle; }
Handle LoadMusic(const char*) { return kNoHandle; }
int PlaySound(Handle, Play) { return 0; }
int StopSound(Handle) { return 0; }

}  // namespace plat
