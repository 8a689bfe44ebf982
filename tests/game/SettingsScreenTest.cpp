// The settings screen holds the game still: a long pause mid-match changes nothing, and
// after it the match goes on exactly as it would have without it, at its normal speed.
#include <gtest/gtest.h>

#include "MenuKeys.h"
#include "Scenario.h"

using nlohmann::json;

namespace {

// Two players, play from pass 205; both swords busy so that objects are cut.
const std::string kBusyMatch = menu_keys::kTwoPlayers +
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
    const SimRun plain = RunWithData(kBusyMatch, passes + std::to_string(kOpen + kAfter));
    const SimRun paused =
        RunWithData(kBusyMatch + Pause(kOpen, close), "--settings-screen" + passes + std::to_string(close + kAfter));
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
    const SimRun plain = RunWithData(kBusyMatch, args);
    const SimRun pressed = RunWithData(kBusyMatch + Pause(kOpen, kOpen + 100), args);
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

TEST(Language, TheMatchSpeaksEnglishOnlyWhenAsked) {
    struct Case {
        const char* args;
        const char* score;
        const char* clock;
    };
    for (const Case& c : {Case{"", "0点", "60.0秒"}, Case{"--lang ja", "0点", "60.0秒"}, Case{"--lang en", "0 pts", "60.0s"}}) {
        SCOPED_TRACE(c.args);
        const SimRun run = RunWithData(kBusyMatch, std::string(c.args) + " --no-pixels --trace-draws --passes 30");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const json& draws = Line(run, 30)["draws"];
        EXPECT_TRUE(Drew(Line(run, 30), {"text", "FontSmall", 20, 15, c.score, {255, 255, 255}})) << draws;
        bool clock = false;
        for (const auto& d : draws) clock = clock || (d[0] == "text" && d[4] == c.clock);
        EXPECT_TRUE(clock) << draws;
    }
}

TEST(SettingsScreen, ReduceFlashingDrawsTheExplosionFaintNeverWhite) {
    // On the title, Reduce flashing is six entries down; the match then starts 20 passes later
    // than in kBusyMatch, and the right-hand swordsman cuts a missile at pass 320.
    std::string toggle = "2 +ESCAPE\n3 -ESCAPE\n";
    for (int i = 0; i < 6; ++i) toggle += std::to_string(4 + 2 * i) + " +DOWN\n" + std::to_string(5 + 2 * i) + " -DOWN\n";
    toggle += "16 +Z\n17 -Z\n18 +ESCAPE\n19 -ESCAPE\n";
    const std::string later =
        "40 +Z\n41 -Z\n42 +DOWN\n43 -DOWN\n44 +Z\n45 -Z\n320 +RSHIFT\n321 -RSHIFT\n330 +RSHIFT\n331 -RSHIFT\n";
    const std::string args = "--settings-screen --no-pixels --trace-draws --passes 341";
    const json cell = {"cell", "bom_ani.png", 0, 0, 0, 1};
    for (bool calm : {false, true}) {
        SCOPED_TRACE(calm ? "calm" : "as usual");
        const SimRun run = RunWithData((calm ? toggle : "") + later, args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const json& draws = Line(run, 340)["draws"];
        ASSERT_GE(draws.size(), 5u);
        const std::size_t n = draws.size();
        if (calm) {
            EXPECT_EQ(draws[n - 5], json({"blend", "alpha", 90}));
            EXPECT_EQ(draws[n - 3], cell);
            EXPECT_EQ(draws[n - 1], json({"blend", "none", 255}));
        } else {
            EXPECT_EQ(draws[n - 1], cell);
        }
    }
}

}  // namespace
