#include "platform/core/PassClock.h"

namespace plat::detail {

namespace {

constexpr double kPeriod = 1000.0 / PassClock::kPassesPerSecond;
// A callback this early still runs the pass: a 60 Hz display's callbacks jitter around the
// beat, and a faster display's fall between beats.
constexpr double kEarly = kPeriod / 4;

}  // namespace

bool PassClock::PassDue(double now) {
    if (!started_ || now > due_ + kPeriod) {
        // The first pass, or after a stall (a hidden tab): start the beat again from here.
        started_ = true;
        due_ = now + kPeriod;
        return true;
    }
    if (now < due_ - kEarly) return false;
    due_ += kPeriod;
    return true;
}

}  // namespace plat::detail
