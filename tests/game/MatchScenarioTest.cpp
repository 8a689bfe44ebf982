// Matches and result screens played through zorble-sim key scripts. Each title script
// below starts its match on pass 24: the match's Init runs there, its first update on
// pass 25, the cue on pass 155 (the 131st update) and play on pass 205 (the 181st).
#include <gtest/gtest.h>

#include <cmath>

#include "MenuKeys.h"
#include "Scenario.h"
#include "base/MatchState.h"
#include "shell/SYSTEM_C.h"

using nlohmann::json;

namespace {

using menu_keys::kCreatureTwoPlayers;
using menu_keys::kOnePlayer;
using menu_keys::kTwoPlayers;
constexpr int kInitPass = 24;
constexpr int kPlayPass = 205;

json Caption(const char* image, int x) { return {"rot", image, x, 300, 1.0, 0.0, 1}; }

bool HasCaption(const json& line) {
    for (const auto& d : line["draws"])
        if (d[0] == "rot") return true;
    return false;
}

TEST(MatchScenario, ReadyCountdownCaptionsCueAndMusic) {
    struct Case {
        const char* name;
        std::string script;
        int captionX;
        const char* music;
    };
    const Case cases[] = {
        {"one player", kOnePlayer, 300, "BGM_001.mp3"},
        {"two players", kTwoPlayers, 400, "BGM_001.mp3"},
        {"creature variant", kCreatureTwoPlayers, 400, "BGM_002.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SimRun run = RunWithData(c.script, "--passes 210 --trace-draws");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(Drew(Line(run, kInitPass), Caption("ready.png", c.captionX)));
        const json& before = Line(run, 153);
        EXPECT_EQ(before["match"]["phaseTimer"], 51);
        EXPECT_TRUE(Drew(before, Caption("ready.png", c.captionX)));
        const json& go = Line(run, 154);
        EXPECT_EQ(go["match"]["phaseTimer"], 50);
        EXPECT_TRUE(Drew(go, Caption("ready_go.png", c.captionX)));
        EXPECT_TRUE(Sounds(go).empty());
        EXPECT_EQ(Sounds(Line(run, 155)), (std::vector<std::string>{"play ata_a30.mp3"}));
        EXPECT_EQ(FirstPass(run, {{"MatchPhase", Phase::Play}}), kPlayPass);
        const json& play = Line(run, kPlayPass);
        EXPECT_TRUE(Has(play, {{"P1State", Stance::Ready}, {"P2State", Stance::Ready}}));
        EXPECT_EQ(Sounds(play), (std::vector<std::string>{std::string("loop ") + c.music}));
        EXPECT_FALSE(HasCaption(play));
        EXPECT_TRUE(Drew(Line(run, 204), Caption("ready_go.png", c.captionX)));
    }
}

// Z swings alone; right Shift is player one's key with two players, left Shift player two's.
TEST(MatchScenario, SwingKeysPerMode) {
    struct Case {
        const char* name;
        std::string script;
        const char* key;
        Stance p1, p2;
    };
    const Case cases[] = {
        {"one player, Z", kOnePlayer, "Z", Stance::Swing, Stance::Ready},
        {"one player, right Shift", kOnePlayer, "RSHIFT", Stance::Ready, Stance::Ready},
        {"two players, right Shift", kTwoPlayers, "RSHIFT", Stance::Swing, Stance::Ready},
        {"two players, left Shift", kTwoPlayers, "LSHIFT", Stance::Ready, Stance::Swing},
        {"two players, Z", kTwoPlayers, "Z", Stance::Ready, Stance::Ready},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string key = c.key;
        const SimRun run = RunSim(c.script + "210 +" + key + "\n211 -" + key + "\n", "--passes 212");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const json& line = Line(run, 210);
        EXPECT_EQ(line["P1State"], c.p1);
        EXPECT_EQ(line["P2State"], c.p2);
        const bool swung = c.p1 == Stance::Swing || c.p2 == Stance::Swing;
        const std::vector<std::string> swingSound = {"stop swing06_e.wav", "play swing06_e.wav"};
        EXPECT_EQ(Sounds(line), swung ? swingSound : std::vector<std::string>());
    }
}

TEST(MatchScenario, RapidCuttingAndTheLatePress) {
    // A second press five updates into the swing: rapid cutting for 20 updates.
    SimRun run = RunSim(kOnePlayer + "210 +Z\n211 -Z\n215 +Z\n216 -Z\n", "--passes 240");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Has(Line(run, 215), {{"P1State", Stance::Rapid}, {"P1SwingFrames", 5}, {"p1", {{"pressCount", 2}}}}));
    EXPECT_TRUE(Has(Line(run, 234), {{"P1State", Stance::Rapid}, {"P1SwingFrames", 24}, {"p1", {{"pressCount", 1}}}}));
    EXPECT_TRUE(Has(Line(run, 235), {{"P1State", Stance::Ready}, {"p1", {{"pressCount", 0}}}}));
    EXPECT_EQ(Line(run, 236)["P1SwingFrames"], 0);
    std::vector<int> ticks;
    for (int p = 210; p <= 240; ++p)
        for (const auto& s : Sounds(Line(run, p)))
            if (s == "play crash15.wav") ticks.push_back(p);
    EXPECT_EQ(ticks, (std::vector<int>{225, 235}));

    // A press on the update on which swingTimer reaches 11 only ends the swing.
    run = RunSim(kOnePlayer + "210 +Z\n211 -Z\n221 +Z\n224 -Z\n", "--passes 226");
    EXPECT_TRUE(Has(Line(run, 220), {{"P1State", Stance::Swing}, {"P1BladeOut", 1}, {"p1", {{"swingTimer", 10}}}}));
    EXPECT_TRUE(Has(Line(run, 221), {{"P1State", Stance::Ready}, {"P1BladeOut", 0}}));
    EXPECT_EQ(Line(run, 222)["P1State"], Stance::Ready);  // held, no longer fresh
    EXPECT_EQ(Line(run, 223)["P1State"], Stance::Ready);
}

// The first pass on which the result screen shows, for a script that plays a match through.
int ResultPass(const SimRun& run) { return FirstPass(run, {{"SceneState", Scene::Result}}); }

TEST(MatchScenario, TwoPlayerMatchToTheResultAndBackToTheTitle) {
    // A first run finds the pass the result screen starts on; the second presses keys there.
    const SimRun probe = RunSim(kTwoPlayers, "--passes 4000");
    const int r = ResultPass(probe);
    ASSERT_GT(r, 0);
    const std::string keys = kTwoPlayers + std::to_string(r + 79) + " +DOWN\n" +
                             std::to_string(r + 80) + " -DOWN\n" + std::to_string(r + 81) + " +DOWN\n" +
                             std::to_string(r + 82) + " -DOWN +Z\n" + std::to_string(r + 83) + " -Z\n" +
                             std::to_string(r + 100) + " +DOWN\n" + std::to_string(r + 101) + " -DOWN\n" +
                             std::to_string(r + 102) + " +Z\n";
    const SimRun run = RunWithData(keys, "--passes 5000 --trace-draws");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ResultPass(run), r);

    // The clock runs one step below zero, then is clamped and play ends.
    const int end = FirstPass(run, {{"MatchPhase", Phase::Finished}});
    EXPECT_NEAR(end, kPlayPass + 3602, 2);
    const double below = Line(run, end - 1)["TimeLeft"];
    EXPECT_LT(below, 0.0);
    EXPECT_GT(below, -1.0 / 59.0);
    EXPECT_TRUE(Has(Line(run, end), {{"TimeLeft", 0.0}, {"P1State", Stance::Inactive}, {"P2State", Stance::Inactive},
                                     {"match", {{"phaseTimer", 120}}}}));
    // The clock truncates: 7.96 seconds show as 7.9.
    bool sawClock = false;
    for (const auto& line : run.lines) {
        if (!line.contains("TimeLeft") || line["SceneState"] != Scene::Match) continue;
        const double t = line["TimeLeft"];
        if (t >= 7.96 && t < 7.97) {
            sawClock = true;
            EXPECT_EQ(line["draws"][line["draws"].size() - 2][4], "7.9秒");
        }
    }
    EXPECT_TRUE(sawClock);

    // The finished hold: 120 updates with the end caption, then the result screen.
    EXPECT_EQ(r, end + 121);
    const json& hold = Line(run, end + 60);
    EXPECT_TRUE(Drew(hold, Caption("moji_end.png", 400)));
    EXPECT_EQ(hold["MatchPhase"], Phase::Finished);
    // Both swordsmen stand frozen in the idle pose they had when play ended.
    for (int p : {end, end + 60, end + 120}) {
        const json& line = Line(run, p);
        EXPECT_TRUE(Drew(line, {"cell", "player.png", Line(run, end - 1)["p1"]["idleCell"], 305, 150, 1})) << p;
        EXPECT_TRUE(Drew(line, {"cell", "player_2.png", Line(run, end - 1)["p2"]["idleCell"], -140, 150, 1})) << p;
    }
    EXPECT_EQ(Line(run, r - 1)["SceneState"], Scene::Match);
    const json& enter = Line(run, r);
    EXPECT_EQ(Sounds(enter), (std::vector<std::string>{"stop BGM_001.mp3", "stop BGM_002.mp3",
                                                        "play ata_a24.mp3"}));
    EXPECT_EQ(enter["result"]["frameCount"], 0);
    EXPECT_EQ(enter["draws"][0], (json{"img", "back_01.png", 0, 0, 1}));
    // A tie, shown from frame 41 in yellow.
    auto verdict = [&](int pass) {
        for (const auto& d : Line(run, pass)["draws"])
            if (d[0] == "text" && d[4] == "引き分け") return d[5];
        return json();
    };
    EXPECT_EQ(verdict(r + 40), json());
    EXPECT_EQ(verdict(r + 41), (json{255, 255, 0}));

    // Down before frame 80 is not remembered; the next Down moves, then Z goes to the title.
    EXPECT_EQ(Line(run, r + 80)["result"]["choice"], 0);
    EXPECT_TRUE(Sounds(Line(run, r + 80)).empty());
    EXPECT_EQ(Line(run, r + 81)["result"]["choice"], 1);
    EXPECT_EQ(Sounds(Line(run, r + 81)), (std::vector<std::string>{"stop buble04.wav", "play buble04.wav"}));
    const json& back = Line(run, r + 82);
    EXPECT_TRUE(Has(back, {{"SceneState", Scene::Title},
                           {"PlayMode", Mode::OnePlayer},
                           {"title", {{"fade", 0}, {"level", 0}}}}));
    EXPECT_EQ(Sounds(back), (std::vector<std::string>{"stop wood06.wav", "play wood06.wav", "loop BGM_003.mp3"}));
    EXPECT_EQ(back["draws"][0], (json{"bright", 0, 0, 0}));  // the title fades in from black again

    // Then quit from the title.
    EXPECT_EQ(run.Final(), (json{{"end", "quit"}, {"exit", 0}, {"passes", r + 102}}));
}

TEST(MatchScenario, RetryKeepsTheSettings) {
    const SimRun probe = RunSim(kCreatureTwoPlayers, "--passes 4000");
    const int r = ResultPass(probe);
    ASSERT_GT(r, 0);
    const SimRun run = RunSim(kCreatureTwoPlayers + std::to_string(r + 80) + " +Z\n",
                              "--passes " + std::to_string(r + 80 + 182));
    const json& retry = Line(run, r + 80);
    EXPECT_TRUE(Has(retry, {{"SceneState", Scene::Match},
                            {"PlayMode", Mode::TwoPlayers},
                            {"CreatureVariant", Variant::Zorbles},
                            {"MatchPhase", Phase::Ready},
                            {"TimeLeft", 60.0},
                            {"match", {{"phaseTimer", 180}}}}));
    EXPECT_EQ(Sounds(retry), (std::vector<std::string>{"stop wood06.wav", "play wood06.wav"}));
    EXPECT_EQ(Sounds(Line(run, r + 80 + 181)), (std::vector<std::string>{"loop BGM_002.mp3"}));
    // The clouds carry on: the match's frame count is never reset.
    EXPECT_GT(Line(run, r + 80)["match"]["frameCount"], 3000);
}

TEST(MatchScenario, SameScriptSameTrace) {
    const std::string script = kOnePlayer + "210 +Z\n211 -Z\n215 +Z\n216 -Z\n300 +I\n301 -I\n";
    const SimRun a = RunSim(script, "--passes 1500 --seed 7");
    const SimRun b = RunSim(script, "--passes 1500 --seed 7");
    ASSERT_EQ(a.lines.size(), b.lines.size());
    for (std::size_t i = 0; i < a.lines.size(); ++i) ASSERT_EQ(a.lines[i], b.lines[i]) << i;
}

// Hammering Z through a one-player match: blasts take the lives, the swordsman lies stunned
// through the hold, and a Z on the result screen retries with the same settings.
TEST(MatchScenario, OnePlayerMatchEndsWhenTheLivesAreOut) {
    std::string script = kOnePlayer;
    for (int p = 210; p < 6000; p += 6) script += std::to_string(p) + " +Z\n" + std::to_string(p + 2) + " -Z\n";
    const SimRun run = RunWithData(script, "--passes 6000 --trace-draws");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const int end = FirstPass(run, {{"MatchPhase", Phase::Finished}});
    ASSERT_GT(end, 0) << "no match ended";
    const json& last = Line(run, end);
    EXPECT_LE(last["LivesLeft"].get<int>(), 0);
    EXPECT_TRUE(Has(last, {{"P1State", Stance::Inactive},
                           {"P2State", Stance::Inactive},
                           {"match", {{"phaseTimer", 120}}}}));
    for (int p : {end, end + 60, end + 120}) {
        const json& line = Line(run, p);
        EXPECT_TRUE(Drew(line, {"img", "player_missile.png", 165, 150, 1})) << p;
        EXPECT_TRUE(Drew(line, Caption("moji_end.png", 300))) << p;
    }
    const int r = ResultPass(run);
    EXPECT_EQ(r, end + 121);
    const json& scores = Line(run, r + 41);
    EXPECT_TRUE(Drew(scores, {"img", "cliff_01.png", 427, 449, 1}));
    bool scoreShown = false;
    for (const auto& d : scores["draws"])
        if (d[0] == "text" && d[1] == "FontMedium" && d[3] == 255)
            scoreShown = d[4] == std::to_string(scores["ScoreP1"].get<std::uint32_t>()) + "点";
    EXPECT_TRUE(scoreShown);
    const int retry = FirstPass(run, {{"SceneState", Scene::Match}}, r);
    ASSERT_GT(retry, 0);
    const json& again = Line(run, retry);
    EXPECT_GE(again["result"]["frameCount"].get<int>(), 80);
    EXPECT_TRUE(Has(again, {{"PlayMode", Mode::OnePlayer},
                            {"Difficulty", Level::Normal},
                            {"CreatureVariant", Variant::Normal},
                            {"LivesLeft", 3},
                            {"ScoreP1", 0},
                            {"MatchPhase", Phase::Ready}}));
}

}  // namespace
