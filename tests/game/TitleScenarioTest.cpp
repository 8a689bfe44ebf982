// The title menu played through zorble-sim key scripts. The fade ends on pass 16, so the
// menu reacts from pass 17 on.
#include <gtest/gtest.h>

#include <cstring>

#include "Scenario.h"
#include "base/MatchState.h"
#include "shell/SYSTEM_C.h"

using nlohmann::json;

namespace {

// Plays whole runs of the program from key scripts and compares single passes of the trace with
// expected values. A script line gives a pass and the keys that go down (+) or up (-) in it; a key
// stays down until its release is listed. Each case is a run of its own, counted from pass 1, so
// no menu state carries over between cases. Line picks a pass out of the run, and Has compares
// just the fields named in the expectation, so a check lists only what matters to it.
struct Check {
    int pass;
    json expected;  // a subset of that pass's trace line
};

struct TitleCase {
    const char* name;
    const char* script;
    std::vector<Check> checks;
};

const std::vector<std::string> kConfirm = {"play wood06.wav"};

TEST(TitleScenario, MenuMoves) {
    // The passes follow from when a key first counts. With Down pressed on pass 17 the hold count
    // is the pass minus 16: count 24 falls on pass 40, 32 on pass 48 and 40 on pass 56, and the
    // cursor moves on each of these. Where a case needs single steps instead, the script lets the
    // key go for a pass between presses, since only a fresh press or a long enough hold moves the
    // cursor.
    const TitleCase cases[] = {
        {"a press during the fade is lost",
         "16 +Z\n17 -Z\n18 +Z\n",
         {{16, {{"title", {{"fade", 256}, {"level", 0}}}, {"sounds", json::array()}}},
          {18, {{"title", {{"level", 1}}}}}}},
        {"Z held from before the fade ends never confirms",
         "10 +Z\n",
         {{17, {{"title", {{"level", 0}}}}}, {60, {{"title", {{"level", 0}, {"cursor", 0}}}}}}},
        {"Down held without P: start, quit, start on hold counts 1, 24, 32",
         "17 +DOWN\n",
         {{17, {{"title", {{"cursor", 2}}}}},
          {36, {{"title", {{"cursor", 2}}}}},
          {37, {{"title", {{"cursor", 2}}}}},  // hold counts 21 to 23 do not move it
          {38, {{"title", {{"cursor", 2}}}}},
          {39, {{"title", {{"cursor", 2}}}}},
          {40, {{"title", {{"cursor", 0}}}}},
          {47, {{"title", {{"cursor", 0}}}}},
          {48, {{"title", {{"cursor", 2}}}}},
          {56, {{"title", {{"cursor", 0}}}}}}},
        {"with P held: start, creature, quit, start; Up from start to quit",
         "10 +P\n20 +DOWN\n21 -DOWN\n22 +DOWN\n23 -DOWN\n24 +DOWN\n25 -DOWN\n26 +UP\n",
         {{20, {{"title", {{"cursor", 1}}}}},
          {22, {{"title", {{"cursor", 2}}}}},
          {24, {{"title", {{"cursor", 0}}}}},
          {26, {{"title", {{"cursor", 2}}}}}}},
        {"without P Up goes start, quit, start",
         "20 +UP\n21 -UP\n22 +UP\n",
         {{20, {{"title", {{"cursor", 2}}}}}, {22, {{"title", {{"cursor", 0}}}}}}},
        {"Up and Down together leave the cursor",
         "20 +Z\n21 -Z\n22 +UP +DOWN\n",
         {{22, {{"title", {{"level", 1}, {"cursor", 0}}}}}}},
        {"back on the players level forgets the kind of match",
         "18 +P\n19 +DOWN\n20 +Z\n21 -Z -P\n22 +UP\n23 -UP\n24 +Z\n",
         {{20, {{"title", {{"level", 1}, {"pendingStart", 2}}}}},
          {22, {{"title", {{"level", 1}, {"cursor", 2}}}}},
          {24, {{"title", {{"level", 0}, {"cursor", 0}, {"pendingStart", 0}}}}}}},
        {"back on the difficulty level returns to one player highlighted",
         "20 +Z\n21 -Z\n22 +Z\n23 -Z\n24 +UP\n25 -UP\n26 +Z\n",
         {{22, {{"title", {{"level", 2}, {"cursor", 0}}}, {"PlayMode", Mode::OnePlayer}}},
          {24, {{"title", {{"level", 2}, {"cursor", 2}}}}},
          {26, {{"title", {{"level", 1}, {"cursor", 0}, {"pendingStart", 1}}}}}}},
        {"letting go of P keeps the hidden entry highlighted",
         "18 +P\n19 +DOWN\n20 -P -DOWN\n22 +Z\n",
         {{21, {{"title", {{"cursor", 1}}}}}, {22, {{"title", {{"level", 1}, {"pendingStart", 2}}}}}}},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The latest check in the table is on pass 60, so a case that looks further needs a longer
        // run.
        const SimRun run = RunSim(c.script, "--passes 60");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        for (const Check& check : c.checks) {
            const json& line = Line(run, check.pass);
            EXPECT_TRUE(Has(line, check.expected))
                << "pass " << check.pass << ": " << line["title"].dump() << " "
                << line["sounds"].dump() << " wanted " << check.expected.dump();
        }
    }
}

// Each finished choice starts a match with its settings; every confirm sounds.
TEST(TitleScenario, ConfirmSequences) {
    struct Case {
        const char* name;
        const char* script;
        // The pass of the last Z press, which must also be the first one traced in the match
        // scene.
        int startPass;
        json settings;
    };
    // Two players start on the second confirm, one player on the third, after the difficulty
    // level. So Z on 20, 22 and 24 starts on pass 24, while choosing hard spends passes 24 and 25
    // on Down and starts on 26. P has to be down when Down is pressed to reach the creature entry.
    const Case cases[] = {
        {"start, one player, normal", "20 +Z\n21 -Z\n22 +Z\n23 -Z\n24 +Z\n", 24,
         {{"PlayMode", Mode::OnePlayer}, {"Difficulty", Level::Normal}, {"CreatureVariant", Variant::Normal}}},
        {"start, one player, hard", "20 +Z\n21 -Z\n22 +Z\n23 -Z\n24 +DOWN\n25 -DOWN\n26 +Z\n", 26,
         {{"PlayMode", Mode::OnePlayer}, {"Difficulty", Level::Hard}, {"CreatureVariant", Variant::Normal}}},
        {"start, two players", "20 +Z\n21 -Z\n22 +DOWN\n23 -DOWN\n24 +Z\n", 24,
         {{"PlayMode", Mode::TwoPlayers}, {"Difficulty", Level::Normal}, {"CreatureVariant", Variant::Normal}}},
        {"creature, two players", "18 +P\n19 +DOWN\n20 -DOWN +Z\n21 -Z -P\n22 +DOWN\n23 -DOWN\n24 +Z\n", 24,
         {{"PlayMode", Mode::TwoPlayers}, {"Difficulty", Level::Normal}, {"CreatureVariant", Variant::Zorbles}}},
        {"creature, one player, hard",
         "18 +P\n19 +DOWN\n20 -DOWN +Z\n21 -Z -P\n22 +Z\n23 -Z\n24 +DOWN\n25 -DOWN\n26 +Z\n", 26,
         {{"PlayMode", Mode::OnePlayer}, {"Difficulty", Level::Hard}, {"CreatureVariant", Variant::Zorbles}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SimRun run = RunSim(c.script, "--passes 40");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Counted over all 40 passes, so a confirm sound after the match has started would also
        // break the equality.
        const int confirms = [&] {
            int n = 0;
            for (const auto& line : run.lines)
                for (const auto& s : Sounds(line)) n += s == "play wood06.wav";
            return n;
        }();
        // Counts the "+Z" entries of the script. Stepping p on by one keeps strstr from finding
        // the same entry again; "20 +Z\n21 -Z\n22 +DOWN\n23 -DOWN\n24 +Z\n" gives 2.
        const int presses = [&] {
            int n = 0;
            for (const char* p = c.script; (p = std::strstr(p, "+Z")) != nullptr; ++p) ++n;
            return n;
        }();
        EXPECT_EQ(confirms, presses);
        EXPECT_EQ(FirstPass(run, {{"SceneState", Scene::Match}}), c.startPass);
        const json& line = Line(run, c.startPass);
        EXPECT_TRUE(Has(line, c.settings)) << line.dump().substr(0, 200);
        // The whole list is compared in order: the confirm sound first, then the title music
        // stopping, both in the pass that starts the match.
        EXPECT_EQ(Sounds(line), (std::vector<std::string>{"play wood06.wav", "stop BGM_003.mp3"}));
        EXPECT_TRUE(Has(line, {{"match", {{"phaseTimer", 180}}}, {"MatchPhase", Phase::Ready}}));
    }
}

TEST(TitleScenario, QuitEndsTheProgramInThePassOfTheConfirm) {
    struct Case {
        const char* name;
        const char* script;
        int pass;
    };
    // In the second case Down takes the cursor from start to quit before Z is looked at. With the
    // order reversed, Z would confirm start and the program would run on.
    const Case cases[] = {
        {"Down then Z", "20 +DOWN\n21 -DOWN\n22 +Z\n", 22},
        {"Down and Z in one pass: the move comes first", "20 +DOWN +Z\n", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SimRun run = RunSim(c.script, "--passes 60 --trace-draws");
        EXPECT_EQ(run.exitCode, 0);
        // The run may take 60 passes, so a count equal to the confirm's pass shows that quitting
        // ended it early.
        EXPECT_EQ(run.Final(), (json{{"end", "quit"}, {"exit", 0}, {"passes", c.pass}}));
        const json& last = Line(run, c.pass);
        EXPECT_EQ(Sounds(last), kConfirm);
        EXPECT_EQ(last["draws"], json::array());
        EXPECT_EQ(last["SceneState"], Scene::Title);
    }
}

TEST(TitleScenario, FirstFrameAfterStartUpIsAlreadyOneStepIntoTheFade) {
    const SimRun run = RunWithData("", "--passes 17 --trace-draws");
    const json& first = Line(run, 1);
    // Each draw has four or five values, so the braces build nested arrays; nlohmann makes an
    // object only when every element is a pair starting with a string. Brightness is 16 times the
    // pass, which gives 256 on pass 16.
    EXPECT_EQ(first["draws"],
              (json{{"bright", 16, 16, 16}, {"img", "title_back.png", 0, 0, 0},
                    {"img", "title_start.png", 0, 376, 0}}));
    EXPECT_EQ(Line(run, 16)["draws"][0], (json{"bright", 256, 256, 256}));
}

}  // namespace
