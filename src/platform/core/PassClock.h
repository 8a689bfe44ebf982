// Paces the game to 60 passes a second on a display that calls back at its own rate (60, 120,
// 144 Hz...): told the time of each callback, it says whether a pass runs in it.
#pragma once

namespace plat::detail {

class PassClock {
public:
    static constexpr double kPassesPerSecond = 60.0;

    // now: milliseconds of a steady clock.
    bool PassDue(double now);

private:
    double due_ = 0;
    bool started_ = false;
};

}  // namespace plat::detail
