// The falling objects in whole matches under zorble-sim. Each script starts a match whose
// play begins on pass 205 and presses I on pass 210; the seeds below were picked because
// that press brings a log (seed 1), a missile (seed 3) or a zorble (seed 4) into slot 0.
// The seed-1 log is at y 301.8 on pass 318, 315.6 on 319, 247.6 on 314 and 156.6 on 307.
#include <gtest/gtest.h>

#include "MenuKeys.h"
#include "SimRun.h"
#include "base/MatchState.h"

using nlohmann::json;

namespace {

const std::string kOnePlayer = menu_keys::kOnePlayer + "210 +I\n211 -I\n";
const std::string kTwoPlayers = menu_keys::kTwoPlayers + "210 +I\n211 -I\n";

std::string Tap(int pass, const std::string& key) {
    return std::to_string(pass) + " +" + key + "\n" + std::to_string(pass + 1) + " -" + key + "\n";
}

const json& At(const SimRun& run, int pass) {
    static const json none = json::object();
    const json* line = run.Pass(pass);
    EXPECT_NE(line, nullptr) << "no line for pass " << pass;
    return line ? *line : none;
}

// The live object of a kind in slot 0, or null.
json Slot0(const json& line, const std::string& kind) {
    for (const json& o : line["objects"])
        if (o["kind"] == kind && o["slot"] == 0) return o;
    return nullptr;
}

bool Played(const json& line, const std::string& file) {
    for (const json& s : line["sounds"])
        if (s[0] == "play" && s[2] == file) return true;
    return false;
}

TEST(ObjectScenario, TheSwingThatMeetsTheLogDecidesItsTier) {
    struct Case {
        int press, cutPass, tier;
        unsigned score;
        const char* sound;
    } cases[] = {
        {311, 318, 3, 187, "bosu03.wav"},  // y 301.8
        {307, 314, 2, 125, "bosu04.wav"},  // y 247.6
        {300, 307, 1, 93, "bosu05.wav"},   // y 156.6
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("press on pass " + std::to_string(c.press));
        const SimRun run = RunSim(kOnePlayer + Tap(c.press, "Z"), "--seed 1 --passes 330");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Swinging at a log in the window sounds the hit, not the whoosh.
        EXPECT_TRUE(Played(At(run, c.press), "crash17.wav"));
        EXPECT_EQ(Slot0(At(run, c.cutPass - 1), "log")["cut"], 0);
        const json& line = At(run, c.cutPass);
        const json log = Slot0(line, "log");
        EXPECT_EQ(log["cut"], 1);
        EXPECT_EQ(log["tier"], c.tier);
        EXPECT_EQ(line["ComboCount"], 1);
        EXPECT_EQ(line["ScoreP1"], c.score);
        EXPECT_TRUE(Played(line, c.sound));
    }
}

TEST(ObjectScenario, PlayerTwoCutsOneFrameLaterAndTheLongerSwingScores) {
    struct Case {
        const char* name;
        std::string keys;
        int cutPass;
        unsigned p1, p2;
    } cases[] = {
        {"right Shift", Tap(311, "RSHIFT"), 318, 187, 0},
        {"left Shift", Tap(311, "LSHIFT"), 319, 0, 187},  // y 315.6: still tier 3
        // Pressed together: at pass 318 player one's swing is a frame longer.
        {"both at once", Tap(311, "RSHIFT") + Tap(311, "LSHIFT"), 318, 187, 0},
        // Player two a pass earlier: both blades meet the log on 318 with equal swings.
        {"equal swings", Tap(310, "LSHIFT") + Tap(311, "RSHIFT"), 318, 93, 93},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SimRun run = RunSim(kTwoPlayers + c.keys, "--seed 1 --passes 330");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(Slot0(At(run, c.cutPass - 1), "log")["cut"], 0);
        const json& line = At(run, c.cutPass);
        EXPECT_EQ(Slot0(line, "log")["cut"], 1);
        EXPECT_EQ(Slot0(line, "log")["x"], 400.0);
        EXPECT_EQ(line["ScoreP1"], c.p1);
        EXPECT_EQ(line["ScoreP2"], c.p2);
    }
}

TEST(ObjectScenario, HammeredZorbleBurstsOnItsHundredAndSecondCutFrame) {
    std::string keys = kOnePlayer;
    for (int pass = 300; pass <= 520; pass += 3) keys += Tap(pass, "Z");
    const SimRun run = RunSim(keys, "--seed 4 --passes 520");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json before = Slot0(At(run, 406), "zorble");
    EXPECT_EQ(before["cutCount"], 101);
    EXPECT_EQ(before["burst"], 0);
    EXPECT_EQ(At(run, 406)["ComboCount"], 50);

    const json& line = At(run, 407);
    const json zorble = Slot0(line, "zorble");
    EXPECT_EQ(zorble["burst"], 1);
    EXPECT_EQ(zorble["cutCount"], 102);
    EXPECT_EQ(zorble["fadeFrames"], 1);
    EXPECT_EQ(zorble["fragments"].size(), 100u);
    EXPECT_EQ(line["ComboCount"], 51);
    EXPECT_TRUE(Played(line, "gun14_a.wav"));

    // Still hammered after the burst: nothing more comes of it.
    const unsigned score = line["ScoreP1"];
    for (int pass = 408; pass <= 470; ++pass) {
        const json& later = At(run, pass);
        EXPECT_EQ(later["ScoreP1"], score) << pass;
        EXPECT_EQ(later["ComboCount"], 51) << pass;
        EXPECT_EQ(Slot0(later, "zorble")["cutCount"], 102) << pass;
    }
}

TEST(ObjectScenario, CutMissileStunsBothAndCostsALife) {
    // The seed-3 missile enters the zone on pass 292 (y 142.1).
    const SimRun run = RunSim(kOnePlayer + Tap(286, "Z"), "--seed 3 --passes 300");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json& line = At(run, 293);
    EXPECT_EQ(Slot0(line, "missile")["cut"], 1);
    EXPECT_EQ(line["P1State"], Stance::Stunned);
    EXPECT_EQ(line["P2State"], Stance::Stunned);
    EXPECT_EQ(line["BlastTimerP1"], 61);  // 62, and the match has counted it down once
    EXPECT_EQ(line["LivesLeft"], 2);
    EXPECT_TRUE(Played(line, "bom32.wav") || Played(line, "bom34.wav"));
}

}  // namespace
