#include "shell/FrameRateMeter.h"

#include <cstdint>

#include "base/MatchState.h"
#include "base/ReplayTap.h"

namespace {

std::uint32_t g_rateStamp = 0;  // clock reading at the start of the measuring interval
int g_rateFrames = 0;           // Update calls counted in the interval

}  // namespace

void StartFrameRate(int passesCounted) {
    g_rateFrames = passesCounted;
    g_rateStamp = g_replayTap.Millis();
}

void MeasureFrameRate() {
    if (g_rateFrames >= 60) {
        // Unsigned subtraction: a wrap of the clock still gives the true small difference.
        double elapsed = static_cast<double>(static_cast<std::uint32_t>(g_replayTap.Millis() - g_rateStamp));
        FrameRate = 1000.0 / (elapsed / 60.0);
        g_rateStamp = g_replayTap.Millis();
        g_rateFrames = 0;
    }
    ++g_rateFrames;
}

FrameRateInterval SavedFrameRate() { return {g_rateStamp, g_rateFrames}; }

void RestoreFrameRate(const FrameRateInterval& interval) {
    g_rateStamp = interval.stamp;
    g_rateFrames = interval.passes;
}
