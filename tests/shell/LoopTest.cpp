// The frame loop seen through zorble-sim: start-up, closing, pass limits, missing data.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "SimRun.h"
#include "base/MatchState.h"
#include "shell/SYSTEM_C.h"

// An empty folder to run the game in: no data folder, no data.dat.
static std::string EmptyFolder() {
    // The process id keeps test programs running side by side apart. Two tests in this file ask
    // for the folder, and create_directories accepts one that is already there.
    std::string dir = "/tmp/zorble-empty-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(Loop, StartUpLeavesTheTitleWithItsMusicPlaying) {
    SimRun run = RunSim("", "--passes 0");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Two lines even with no pass run: the state after start-up as pass 0, then the closing
    // record. It is an ASSERT because lines[0] is read next.
    ASSERT_EQ(run.lines.size(), 2u);
    const auto& start = run.lines[0];
    EXPECT_EQ(start["pass"], 0);
    EXPECT_EQ(start["SceneState"], Scene::Title);
    EXPECT_EQ(start["PlayMode"], Mode::OnePlayer);
    EXPECT_EQ(start["Difficulty"], Level::Normal);
    EXPECT_EQ(start["sounds"], nlohmann::json::parse(R"([["loop",24,"BGM_003.mp3"]])"));
    EXPECT_EQ(run.Final(), nlohmann::json::parse(R"({"end":"passes","exit":0,"passes":0})"));
}

// The closing record counts pass 5 although that pass leaves no line of its own.
TEST(Loop, ClosingTheWindowEndsThePassBeforeUpdate) {
    SimRun run = RunSim("5 close\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.Pass(4), nullptr);
    EXPECT_EQ(run.Pass(5), nullptr);  // neither Update nor Draw ran in pass 5
    EXPECT_EQ(run.Final(), nlohmann::json::parse(R"({"end":"closed","exit":0,"passes":5})"));
}

TEST(Loop, ThePassLimitActsLikeAClosedWindowAfterIt) {
    SimRun run = RunSim("", "--passes 3 --trace-draws");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Pass 0, passes 1 to 3 and the closing record make five.
    ASSERT_EQ(run.lines.size(), 5u);
    EXPECT_EQ(run.lines[0]["draws"], nlohmann::json::array());
    EXPECT_EQ(run.lines[3]["pass"], 3);
    EXPECT_EQ(run.lines[3]["clock"], 50);  // floor(3 × 1000 / 60)
    EXPECT_EQ(run.Final()["end"], "passes");
}

TEST(Loop, RunsWithNoDataAtAll) {
    SimRun run = RunSim("", "--passes 30 --trace-draws --data " + EmptyFolder());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.Final()["passes"], 30);
}

TEST(Loop, TheSameScriptAndSeedGiveTheSameTrace) {
    const char* script = "20 +Z\n21 -Z\n40 +DOWN\n41 -DOWN\n60 +Z\n61 -Z\n";
    SimRun a = RunSim(script, "--passes 400 --seed 7 --trace-draws");
    SimRun b = RunSim(script, "--passes 400 --seed 7 --trace-draws");
    ASSERT_EQ(a.exitCode, 0) << a.err;
    // Only a's exit code is checked above. The closing line holds the exit code too, so this
    // comparison covers b.
    EXPECT_EQ(a.lines, b.lines);
}

TEST(Loop, AGameWithNoDataStillPlaysThroughToTheResultScreen) {
    // start, two players, then the whole 60-second match with no picture or sound at all
    SimRun run = RunSim("20 +Z\n21 -Z\n30 +DOWN\n31 -DOWN\n40 +Z\n41 -Z\n",
                        "--passes 4200 --data " + EmptyFolder());
    // Has to stop the test on failure: a run that ended early would have no pass 4200, and the
    // next line dereferences what Pass returns.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ((*run.Pass(4200))["SceneState"], Scene::Result);
}
