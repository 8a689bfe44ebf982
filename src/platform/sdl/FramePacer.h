// Keeps the loop at the display's rate when presents do not wait for it (no vsync, or a
// driver that ignores it), so the game never spins a core.
#pragma once
#include <cstdint>

namespace plat::detail {

class FramePacer {
public:
    void Start(int refreshHz);
    // Just before each present: watches how fast presents come, and once they outrun the
    // display, sleeps until the next frame is due, so that the picture goes out on the beat
    // however long it took to paint.
    void BeforePresent();

private:
    static constexpr int kWatchedFrames = 30;

    std::uint64_t frequency_ = 0;
    std::uint64_t period_ = 0;  // one display frame in counter ticks
    std::uint64_t watchStart_ = 0;
    std::uint64_t due_ = 0;
    int watched_ = 0;
    bool pacing_ = false;
};

}  // namespace plat::detail
