#pragma once
#include <cstdint>

// The frame-rate measurement: a fresh interval from the clock's reading now with that many
// passes already counted in it, then the step of one Update, which every 60th pass sets
// FrameRate to the average over the last 60.
void StartFrameRate(int passesCounted);
void MeasureFrameRate();

// The measurement's interval as a value, for a saved game state.
struct FrameRateInterval {
    std::uint32_t stamp = 0;  // clock reading at its start
    int passes = 0;           // Update calls counted in it
};
FrameRateInterval SavedFrameRate();
void RestoreFrameRate(const FrameRateInterval& interval);
