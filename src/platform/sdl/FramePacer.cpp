#include "platform/sdl/FramePacer.h"

#include <SDL.h>

#include <chrono>
#include <thread>

namespace plat::detail {

void FramePacer::Start(int refreshHz) {
    if (refreshHz <= 0) refreshHz = 60;
    frequency_ = SDL_GetPerformanceFrequency();
    period_ = frequency_ / static_cast<std::uint64_t>(refreshHz);
    watchStart_ = SDL_GetPerformanceCounter();
    watched_ = 0;
    pacing_ = false;
}

void FramePacer::BeforePresent() {
    std::uint64_t now = SDL_GetPerformanceCounter();
    if (!pacing_) {
        // Presents that wait for the display take a full frame each; well under that on
        // average means nothing waits.
        if (++watched_ < kWatchedFrames) return;
        std::uint64_t elapsed = now - watchStart_;
        if (elapsed * 4 < period_ * kWatchedFrames * 3) {
            pacing_ = true;
            due_ = now + period_;
        }
        watchStart_ = now;
        watched_ = 0;
        return;
    }
    if (now < due_) {
        std::uint64_t wait = due_ - now;
        std::this_thread::sleep_for(std::chrono::nanoseconds(wait * 1000000000ull / frequency_));
        due_ += period_;
    } else {
        // Fell behind (a slow frame): start the beat again from here.
        due_ = now + period_;
    }
}

}  // namespace plat::detail
