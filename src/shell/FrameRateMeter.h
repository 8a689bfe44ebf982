#pragma once

// The frame-rate measurement: a fresh interval from the clock's reading now with that many
// passes already counted in it, then the step of one Update, which every 60th pass sets
// FrameRate to the average over the last 60.
void StartFrameRate(int passesCounted);
void MeasureFrameRate();
