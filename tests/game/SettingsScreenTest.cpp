// The settings screen holds the game still: a long pause mid-match changes nothing, and
// after it the match goes on exactly as it would have without it, at its normal speed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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

// Presses of one key each, two passes apart from pass `from` on.
std::string Taps(int from, const std::vector<const char*>& keys) {
    std::string out;
    for (const char* k : keys) {
        out += std::to_string(from) + " +" + k + "\n" + std::to_string(from + 1) + " -" + k + "\n";
        from += 2;
    }
    return out;
}

TEST(SettingsScreen, QuitAsksFirstWithNoHighlighted) {
    // Up from Resume wraps round to Quit (the last entry). After the question the screen is
    // closed and a Z on the title (pass 140) goes on to the players' level.
    struct Case {
        const char* name;
        std::vector<const char*> keys;  // from pass 100
        const char* end;
        int endPass;
    };
    const Case cases[] = {
        {"Z on the question answers No", {"ESCAPE", "UP", "Z", "Z", "ESCAPE"}, "passes", 200},
        {"Esc on the question answers No", {"ESCAPE", "UP", "Z", "ESCAPE", "ESCAPE"}, "passes", 200},
        {"Down, then Z answers Yes", {"ESCAPE", "UP", "Z", "DOWN", "Z"}, "quit", 108},
        {"Right, then Return answers Yes", {"ESCAPE", "UP", "Z", "RIGHT", "RETURN"}, "quit", 108},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SimRun run = RunWithData(Taps(100, c.keys) + "140 +Z\n141 -Z\n", "--settings-screen --no-pixels --passes 200");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.Final()["end"], c.end);
        EXPECT_EQ(run.Final()["passes"], c.endPass);
        if (c.endPass == 200) {
            EXPECT_EQ(Line(run, 140)["title"]["level"], 1);
        }
    }
}

TEST(SettingsScreen, BackToTitleGivesUpTheMatchAsTheResultScreenDoes) {
    // Mid-match (play began at pass 205): Esc, Up twice (Quit, then Back to title), Z.
    const std::string script = menu_keys::kOnePlayer + "300 +Z\n301 -Z\n" + Taps(400, {"ESCAPE", "UP", "UP", "Z"}) +
                               "440 +Z\n441 -Z\n";
    const SimRun run = RunWithData(script, "--settings-screen --no-pixels --passes 460");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(Line(run, 399)["SceneState"], 1);
    const json& back = Line(run, 406);
    EXPECT_TRUE(Has(back, {{"SceneState", 0}, {"PlayMode", 0}, {"Difficulty", 1}, {"ScoreP1", 0}, {"LivesLeft", 3},
                           {"MatchPhase", 0}, {"title", {{"fade", 0}, {"level", 0}, {"cursor", 0}}}}))
        << back;
    EXPECT_EQ(Sounds(back), (std::vector<std::string>{"stop BGM_001.mp3", "stop BGM_002.mp3", "loop BGM_003.mp3"}));
    EXPECT_EQ(Line(run, 407)["title"]["fade"], 16);  // the title runs again
    EXPECT_EQ(Line(run, 440)["title"]["level"], 1);  // and its menu answers Z
}

TEST(SettingsScreen, KeysMovedOnTheControlsPage) {
    // Esc on the title, down to Controls, Z, Z on the swing's row: then the case's keys, and
    // Esc twice closes the screen. The title's menu answers from pass 60 on.
    const std::vector<const char*> toSwing = {"ESCAPE", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN",
                                              "DOWN",   "DOWN", "Z",    "Z"};
    struct Case {
        const char* name;
        std::vector<const char*> keys;  // once the swing's row waits for a key
        const char* press;              // on the title
        int level;                      // the title's level after it
    };
    // With the swing on X, Z confirms nothing: Return does it on the screen.
    const std::vector<const char*> toReset = {"0x2D", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "RETURN"};
    const Case cases[] = {
        {"X moved onto the swing confirms", {"0x2D"}, "0x2D", 1},
        {"and Z no longer does", {"0x2D"}, "Z", 0},
        {"Right Shift is the right-hand player's: refused", {"RSHIFT", "ESCAPE"}, "RSHIFT", 0},
        {"after a refusal Z still confirms", {"RSHIFT", "ESCAPE"}, "Z", 1},
        {"I is the game's own: refused, then X taken", {"I", "0x2D"}, "0x2D", 1},
        {"Esc leaves the key where it was", {"ESCAPE"}, "Z", 1},
        {"Reset to defaults puts Z back", toReset, "Z", 1},
        {"and X is nothing again", toReset, "0x2D", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const char*> keys = toSwing;
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        keys.insert(keys.end(), {"ESCAPE", "ESCAPE"});
        const std::string script = Taps(2, keys) + "60 +" + c.press + "\n61 -" + c.press + "\n";
        const SimRun run = RunWithData(script, "--settings-screen --no-pixels --trace-draws --passes 62");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(Line(run, 59)["title"]["level"], 0);
        EXPECT_EQ(Line(run, 60)["title"]["level"], c.level);
    }
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SettingsScreen, ARefusedKeyIsSaidOnTheControlsPage) {
    // The swing's row waits from pass 21; Left Shift (the left-hand player's) comes at 22.
    const std::vector<const char*> toSwing = {"ESCAPE", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "Z", "Z"};
    const std::string dir = testing::TempDir() + "/refused-key";
    std::filesystem::create_directories(dir + "/waiting");
    std::filesystem::create_directories(dir + "/refused");
    for (const char* lang : {"ja", "en"}) {
        SCOPED_TRACE(lang);
        const std::string args = std::string("--lang ") + lang + " --settings-screen --passes 23 --shot 21,22 --shot-dir ";
        ASSERT_EQ(RunWithData(Taps(2, toSwing), args + dir + "/waiting").exitCode, 0);
        ASSERT_EQ(RunWithData(Taps(2, toSwing) + "22 +LSHIFT\n", args + dir + "/refused").exitCode, 0);
        const std::string still = FileBytes(dir + "/waiting/pass-000021.png");
        ASSERT_FALSE(still.empty());
        EXPECT_EQ(FileBytes(dir + "/waiting/pass-000022.png"), still);
        EXPECT_NE(FileBytes(dir + "/refused/pass-000022.png"), still);
    }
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

TEST(Language, EnglishEndsALostLastLifeOnGameOverAndTheClockOnTime) {
    // Z hammered through a hard (one-life) match until a blast ends it; the two-player clock
    // runs out untouched. On the game's own pictures, which have English twins.
    std::string hammered = menu_keys::kOnePlayerHard;
    for (int p = 210; p < 3000; p += 6) hammered += std::to_string(p) + " +Z\n" + std::to_string(p + 2) + " -Z\n";
    struct Case {
        const char* name;
        std::string script;
        const char* lang;
        int passes;
        const char* caption;
        int x;
    };
    const Case cases[] = {
        {"one player, English", hammered, "en", 3000, "en/moji_over.png", 300},
        {"one player, Japanese", hammered, "ja", 3000, "moji_end.png", 300},
        {"two players, English", menu_keys::kTwoPlayers, "en", 3900, "en/moji_end.png", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SimRun run =
            RunSim(c.script, std::string("--lang ") + c.lang + " --no-pixels --trace-draws --passes " + std::to_string(c.passes));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const int end = FirstPass(run, {{"MatchPhase", 2}});
        ASSERT_GT(end, 0) << "no match ended";
        EXPECT_TRUE(Drew(Line(run, end), {"rot", c.caption, c.x, 300, 1.0, 0.0, 1})) << Line(run, end)["draws"];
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
