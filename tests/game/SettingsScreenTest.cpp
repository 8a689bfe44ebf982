// The settings screen holds the game still: a long pause mid-match changes nothing, and
// after it the match goes on exactly as it would have without it, at its normal speed.
#include <gtest/gtest.h>

#include "Scenario.h"

using nlohmann::json;

namespace {

// Two players, play from pass 205; both swords busy so that objects are cut.
const std::string kTwoPlayers =
    "20 +Z\n21 -Z\n22 +DOWN\n23 -DOWN\n24 +Z\n25 -Z\n"
    "300 +RSHIFT +LSHIFT\n301 -RSHIFT -LSHIFT\n350 +RSHIFT\n351 -RSHIFT\n";
constexpr int kOpen = 400;
constexpr int kPause = 3000;  // fifty seconds on the game's clock
constexpr int kAfter = 300;

json State(json line) {
    line.erase("pass");
    line.erase("clock");
    return line;
}

std::string Pause(int open, int close) {
    return std::to_string(open) + " +ESCAPE\n" + std::to_string(open + 1) + " -ESCAPE\n" + std::to_string(close) +
           " +ESCAPE\n" + std::to_string(close + 1) + " -ESCAPE\n";
}

TEST(SettingsScreen, ALongPauseMidMatchChangesNothingAndMotionResumesAtItsSpeed) {
    const int close = kOpen + kPause;
    const int shift = kPause + 1;  // the opening and the closing pass run no Update
    const std::string passes = " --no-pixels --passes ";
    const SimRun plain = RunWithData(kTwoPlayers, passes + std::to_string(kOpen + kAfter));
    const SimRun paused =
        RunWithData(kTwoPlayers + Pause(kOpen, close), "--settings-screen" + passes + std::to_string(close + kAfter));
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    ASSERT_EQ(paused.exitCode, 0) << paused.err;
    ASSERT_FALSE(Line(plain, kOpen - 1)["objects"].empty());

    const json held = State(Line(plain, kOpen - 1));
    for (int p = kOpen; p <= close; ++p) ASSERT_EQ(State(Line(paused, p)), held) << "pass " << p;
    for (int p = kOpen; p < kOpen + kAfter - 1; ++p)
        ASSERT_EQ(State(Line(paused, p + shift)), State(Line(plain, p))) << "pass " << p;
    EXPECT_NEAR(Line(paused, close + kAfter - 1)["FrameRate"].get<double>(), 60.0, 1e-9);
}

TEST(SettingsScreen, EscapeIsNothingToTheGameUnlessTheScreenIsThere) {
    const std::string args = "--no-pixels --passes 700";
    const SimRun plain = RunWithData(kTwoPlayers, args);
    const SimRun pressed = RunWithData(kTwoPlayers + Pause(kOpen, kOpen + 100), args);
    ASSERT_EQ(plain.lines.size(), pressed.lines.size());
    for (std::size_t i = 0; i < plain.lines.size(); ++i) ASSERT_EQ(plain.lines[i], pressed.lines[i]) << i;
}

TEST(SettingsScreen, QuitFromTheScreenEndsTheGame) {
    // Up from Resume wraps round to Quit.
    const SimRun run = RunWithData("100 +ESCAPE\n101 -ESCAPE\n102 +UP\n103 -UP\n104 +Z\n105 -Z\n",
                                   "--settings-screen --no-pixels --passes 300");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.Final()["end"], "quit");
    EXPECT_EQ(run.Final()["passes"], 104);
}

}  // namespace
