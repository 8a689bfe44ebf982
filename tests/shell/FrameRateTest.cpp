// The frame-rate measurement: every 60th pass, from the millisecond clock, wrap included.
#include <gtest/gtest.h>

#include "SimRun.h"
#include "base/MatchState.h"
#include "platform/offscreen/Offscreen.h"
#include "shell/FrameRateMeter.h"

struct RateCase {
    std::uint32_t start;
    std::uint32_t elapsed;
    double expected;
};

void PrintTo(const RateCase& c, std::ostream* os) {
    *os << c.elapsed << "ms from " << c.start;
}

class FrameRateArithmetic : public ::testing::TestWithParam<RateCase> {};

// 1000.0 / (elapsed / 60.0) in that order: 1000 ms gives 59.99999999999999, not 60.
TEST_P(FrameRateArithmetic, MeasuresOnThe61stCallOverTheElapsedTime) {
    const RateCase& c = GetParam();
    plat::offscreen::SetClockStart(c.start);  // no present is made: the clock reads start
    StartFrameRate(0);
    for (int call = 1; call <= 60; ++call) MeasureFrameRate();
    EXPECT_EQ(FrameRate, 0.0);
    plat::offscreen::SetClockStart(c.start + c.elapsed);
    MeasureFrameRate();
    EXPECT_EQ(FrameRate, c.expected);
    // The next interval counts that call and runs from that reading.
    for (int call = 2; call <= 60; ++call) MeasureFrameRate();
    EXPECT_EQ(FrameRate, c.expected);
    plat::offscreen::SetClockStart(c.start + c.elapsed + 1000);
    MeasureFrameRate();
    EXPECT_EQ(FrameRate, 59.99999999999999);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameRateArithmetic,
                         ::testing::Values(RateCase{0, 1000, 59.99999999999999},
                                           RateCase{5000, 1200, 50.0},
                                           RateCase{0xFFFFFE00u, 1000, 59.99999999999999}));

// Through the game: the first measurement spans start-up to pass 61, then every 60 passes.
TEST(FrameRateInGame, FirstOnPass61ThenEvery60EvenAcrossTheClockWrap) {
    for (std::uint32_t start : {0u, 4294966000u}) {
        SimRun run = RunSim("", "--passes 125 --clock-start " + std::to_string(start));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ((*run.Pass(60))["FrameRate"].get<double>(), 0.0);
        // 61 presents at 60 Hz: floor(61000 / 60) = 1016 ms since start-up.
        EXPECT_EQ((*run.Pass(61))["FrameRate"].get<double>(), 1000.0 / (1016 / 60.0));
        EXPECT_EQ((*run.Pass(120))["FrameRate"].get<double>(), 1000.0 / (1016 / 60.0));
        // pass 121 at 2016 ms, 1000 ms after pass 61's fresh reading
        EXPECT_EQ((*run.Pass(121))["FrameRate"].get<double>(), 59.99999999999999);
    }
}
