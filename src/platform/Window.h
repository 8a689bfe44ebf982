// The window, the frame loop's kit steps, and start-up of the kit.
// Game code calls these and nothing of SDL; the back end is chosen at link time
// (window/ for the game, offscreen/ for zorble-sim and the tests).
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

struct ScreenMode {
    int width = 800;
    int height = 600;
    int colourBits = 32;
    int refreshHz = 60;
};

// Configuration before InitKit; none of these can fail.
void SetWindowCaption(const char* utf8);
void SetWindowIcon(const std::uint8_t* png, std::size_t size);  // a PNG in memory
void SetLogFile(bool on);
void SetWindowResizable(bool on);   // picture scaled by one factor to fit, centred
void SetWindowed(bool on);
void SetScreenMode(const ScreenMode& mode);
// Paint every frame in software even on a real GPU (zorble --software).
void PreferSoftwarePainting(bool on);

// Opens the window (or the off-screen target). 0 on success, -1 on failure,
// with one line saying why on stderr.
int InitKit();

// After InitKit.
void SetBilinearFilter(bool on);
void SetRunWhileInactive(bool on);
void SetDefaultFontFace(const char* face);

// The frame loop's kit steps. Present and ProcessMessages return non-zero to end the loop.
int Present();
int ProcessMessages();
void ClearScreen();
void ClearDebugText();

// Milliseconds, 32-bit, wrapping.
std::uint32_t Millis();

}  // namespace plat
