// Controls of the off-screen back end, for zorble-sim and the tests: a simulated clock,
// a scripted keyboard, and the drawn frame read back.
#pragma once
#include <cstdint>
#include <string>

namespace plat::offscreen {

// The clock reads clockStart + floor(presents × 1000 / fps), unsigned 32-bit.
void SetFps(int fps);
void SetClockStart(std::uint32_t ms);
int Presents();  // frame presents made so far; pass n begins with present n
// The clock as during pass n again, for a pass played a second time.
void SetPresents(int n);

// Called at each pass's message step with the pass number; non-zero closes the window.
void SetMessageHook(int (*hook)(int pass));

// The scripted keyboard, by DirectInput scan code.
void SetKey(int scanCode, bool down);
// All 256 keys as the script left them, and put back so.
void GetScriptKeys(std::uint8_t out[256]);
void SetScriptKeys(const std::uint8_t keys[256]);

// Off: the game draws as usual but nothing reaches the picture, for runs that need no
// frames and many passes.
void SetPainting(bool on);

// The folder the player's files (records, replays) are kept in, made when missing; with
// it the dates read a fixed day, so that runs stay the same. Without it nothing is kept.
void SetRecordsFolder(const std::string& folder);

// The caption a window would show.
const char* Caption();

// Saves what has been drawn into the back buffer as an 800×600 RGB PNG. False on failure.
bool SaveFrame(const char* path);

}  // namespace plat::offscreen
