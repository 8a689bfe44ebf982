// The browser calls back once a display frame; the game must still run 60 passes a second.
#include <gtest/gtest.h>

#include "platform/core/PassClock.h"

namespace {

using plat::detail::PassClock;

// Passes run in ten seconds of callbacks at hz, each late by up to jitterMs (a fixed pattern).
int PassesInTenSeconds(double hz, double jitterMs) {
    PassClock clock;
    int passes = 0;
    const int frames = static_cast<int>(hz * 10);
    for (int i = 0; i < frames; ++i) {
        double jitter = jitterMs * ((i * 7919) % 11) / 10.0;
        if (clock.PassDue(1000.0 + i * 1000.0 / hz + jitter)) ++passes;
    }
    return passes;
}

TEST(PassClockTest, SixtyPassesASecondAtEveryDisplayRate) {
    struct Case {
        double hz, jitter;
    };
    for (Case c : {Case{60, 0}, Case{60, 2}, Case{59.94, 1}, Case{75, 1}, Case{120, 0}, Case{120, 1},
                   Case{144, 0}, Case{144, 1}, Case{165, 1}, Case{240, 0.5}}) {
        int passes = PassesInTenSeconds(c.hz, c.jitter);
        int expected = c.hz < 60 ? static_cast<int>(c.hz * 10) : 600;
        EXPECT_NEAR(passes, expected, 2) << c.hz << " Hz, jitter " << c.jitter << " ms";
    }
}

TEST(PassClockTest, AStallIsNotMadeUpWithABurst) {
    PassClock clock;
    EXPECT_TRUE(clock.PassDue(0));
    EXPECT_TRUE(clock.PassDue(16.7));
    EXPECT_TRUE(clock.PassDue(5000));    // a hidden tab comes back
    EXPECT_FALSE(clock.PassDue(5001));   // and runs at the usual beat from there
    EXPECT_TRUE(clock.PassDue(5016.7));
}

}  // namespace
