// The window, the frame loop's kit steps, and start-up of the kit.
// Game code calls these and nothing of SDL; the back end is chosen at link time
// (sdl/ for the game, offscreen/ for zorble-sim and the tests, web/ for the page).
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

// Configuration before InitKit; none of these can fail.
void SetWindowCaption(const char* utf8);
void SetWindowIcon(const std::uint8_t* png, std::size_t size);  // a PNG in memory
void SetWindowResizable(bool on);   // picture scaled by one factor to fit, centred
// Paint every frame in software even on a real GPU (zorble --software).
void PreferSoftwarePainting(bool on);
// Threads that paint a software frame, the game's own among them: 1, or 2 (the default).
void SetPaintThreads(int count);

// Opens the window (or the off-screen target). 0 on success, -1 on failure,
// with one line saying why on stderr.
int InitKit();

// After InitKit.
void SetBilinearFilter(bool on);

// The frame loop's kit steps. Present and ProcessMessages return non-zero to end the loop.
int Present();
int ProcessMessages();
void ClearScreen();

// Milliseconds, 32-bit, wrapping.
std::uint32_t Millis();

}  // namespace plat
