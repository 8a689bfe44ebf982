// zorble-sim --sync-test: every pass played again from the saved state of 1 or 8 passes
// before must leave the run exactly as the plain run, and a state put back wrong must fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "MenuKeys.h"
#include "RandomKeys.h"
#include "SimRun.h"

namespace {

std::string ReadTestFile(const std::string& relative) {
    std::ifstream in(std::string(ZORBLE_TESTS_DIR) + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct SyncCase {
    const char* name;
    std::string script;
    const char* args;
};

// The scenario scripts, and random play in every mode up to and past a retry.
const SyncCase kSyncCases[] = {
    {"OnePlayerHardScript", ReadTestFile("web/scripts/one-player-hard.keys"), "--passes 3000 --seed 7 --trace-draws"},
    {"TwoPlayersToQuitScript", ReadTestFile("web/scripts/two-player-to-quit.keys"), "--seed 123 --fps 50"},
    {"MatchScript", ReadTestFile("valgrind/match.keys"), "--passes 3000 --seed 7 --trace-draws"},
    {"OnePlayerNormal", menu_keys::kOnePlayer + RandomKeys(21, {"Z", "Z", "I"}, 4500), "--passes 4500 --seed 31"},
    {"OnePlayerHard", menu_keys::kOnePlayerHard + RandomKeys(22, {"Z", "Z", "I"}, 4500), "--passes 4500 --seed 32"},
    {"Creatures", menu_keys::kCreatureOnePlayer + RandomKeys(23, {"Z", "Z", "I"}, 4500), "--passes 4500 --seed 33"},
    {"TwoPlayers", menu_keys::kTwoPlayers + RandomKeys(24, {"RSHIFT", "LSHIFT", "I", "Z"}, 5000),
     "--passes 5000 --seed 34 --fps 50"},
};

void PrintTo(const SyncCase& c, std::ostream* os) { *os << c.name; }

class SyncTest : public ::testing::TestWithParam<SyncCase> {};

TEST_P(SyncTest, PlayingPassesAgainLeavesTheTraceAsThePlainRun) {
    const SyncCase& c = GetParam();
    ASSERT_FALSE(c.script.empty());
    const SimRun plain = RunSim(c.script, c.args);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    ASSERT_GT(plain.lines.size(), 1000u);
    bool played = false;
    for (const nlohmann::json& line : plain.lines) played = played || line.value("SceneState", 0) == 1;
    ASSERT_TRUE(played) << "the run never reached a match";
    for (const char* depth : {"1", "8"}) {
        const SimRun again = RunSim(c.script, std::string(c.args) + " --sync-test " + depth);
        EXPECT_EQ(again.exitCode, 0) << "--sync-test " << depth << ": " << again.err;
        EXPECT_EQ(again.err, "");
        EXPECT_TRUE(again.lines == plain.lines) << "--sync-test " << depth << " changed the trace";
    }
}

INSTANTIATE_TEST_SUITE_P(ScriptsAndModes, SyncTest, ::testing::ValuesIn(kSyncCases),
                         [](const ::testing::TestParamInfo<SyncCase>& info) { return std::string(info.param.name); });

// A test-only fault put into the state after it is restored (the match's frame counter, or one
// number drawn from the generator) must end the run with exit 1 and name the first pass that
// came out differently.
TEST(SyncTestFault, ADisturbedRestoreFailsNamingThePass) {
    struct Case {
        const char* disturb;
        const char* depth;
        int first, last;  // the pass named lies between
    } cases[] = {
        {"400", "8", 393, 393},
        {"400", "1", 400, 400},
        {"30", "8", 23, 23},  // still on the title
        {"400 random", "8", 393, 400},
    };
    const std::string script = menu_keys::kTwoPlayers + RandomKeys(25, {"RSHIFT", "LSHIFT"}, 600);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.disturb) + " with --sync-test " + c.depth);
        setenv("ZORBLE_SYNC_TEST_DISTURB", c.disturb, 1);
        const SimRun run = RunSim(script, std::string("--passes 600 --sync-test ") + c.depth);
        unsetenv("ZORBLE_SYNC_TEST_DISTURB");
        EXPECT_EQ(run.exitCode, 1);
        ASSERT_FALSE(run.lines.empty());
        // The run stops after the pass whose rollback found it.
        EXPECT_EQ(run.Final(), nlohmann::json({{"end", "desync"}, {"exit", 1}, {"passes", std::atoi(c.disturb)}}));
        int named = 0;
        ASSERT_EQ(std::sscanf(run.err.c_str(), "zorble-sim: sync test: pass %d came out differently", &named), 1)
            << run.err;
        EXPECT_GE(named, c.first);
        EXPECT_LE(named, c.last);
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
}

}  // namespace
