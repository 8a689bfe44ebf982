// Long matches under zorble-sim with random keys, checking on every pass what must always
// hold for the falling objects, the scores and the shared flags.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "MenuKeys.h"
#include "RandomKeys.h"
#include "base/MatchState.h"
#include "shell/SYSTEM_C.h"

using nlohmann::json;

namespace {

// Passes per mode, set by the build.
constexpr int kPasses = ZORBLE_SOAK_PASSES;

using menu_keys::kCreatureOnePlayer;
using menu_keys::kOnePlayer;
using menu_keys::kOnePlayerHard;
using menu_keys::kTwoPlayers;

// What the run went through, so a soak that never reached the objects fails.
struct Seen {
    // fragments and maxLive keep the largest value seen on one pass; the other fields add up over
    // the run. retries goes up on every entry into the match scene from a line in another scene.
    int matchPasses = 0, logCuts = 0, blasts = 0, fragments = 0, bursts = 0, spawns = 0, retries = 0;
    int maxLive = 0, scoreCuts = 0;
};

// Takes the trace lines in pass order and keeps the last one, so that each new line can be judged
// alone and also against the pass before it.
class Checker {
public:
    Seen seen;

    void Check(const json& line) {
        const int pass = line["pass"];
        SCOPED_TRACE("pass " + std::to_string(pass));
        CheckObjects(line);
        // The step rules need both passes inside a match: on its first pass there is no earlier
        // frameCount, life count or object list of that match to compare with.
        if (has_ && prev_["SceneState"] == Scene::Match && line["SceneState"] == Scene::Match) CheckMatchStep(line);
        if (has_ && prev_["SceneState"] != Scene::Match && line["SceneState"] == Scene::Match) ++seen.retries;
        prev_ = line;
        has_ = true;
    }

private:
    json prev_;
    bool has_ = false;

    // Counts the blasts started on this pass by their sounds. Entries that only stop one of the
    // two files don't count.
    static int BlastSounds(const json& line) {
        int n = 0;
        for (const json& s : line["sounds"])
            if (s[0] == "play" && (s[2] == "bom32.wav" || s[2] == "bom34.wav")) ++n;
        return n;
    }

    // The pacing base climbs by one every 400 frames, from 5 to 15, and then drops to 10 for good:
    // frame 4399 gives 10 + 5 = 15, frame 4400 gives 16 and so 10.
    static int Base(int frameCount) {
        const int p = frameCount / 400 + 5;
        return p > 15 ? 10 : p;
    }

    // Rules that a single line must meet in any scene. The ASSERTs leave only this method, so the
    // reading loop in Soak has to look for a fatal failure itself.
    void CheckObjects(const json& line) {
        const json& objects = line["objects"];
        static const std::map<std::string, int> kOrder = {{"zorble", 0}, {"missile", 1}, {"log", 2}};
        std::map<std::string, int> perKind;
        int target = 0, lastKey = -1;
        const double x = line["PlayMode"] == Mode::OnePlayer ? 200.0 : 400.0;
        for (const json& o : objects) {
            const std::string kind = o["kind"];
            ASSERT_TRUE(kOrder.count(kind)) << o;
            const int slot = o["slot"];
            ASSERT_GE(slot, 0);
            ASSERT_LT(slot, 16);
            // Update order: by slot, then zorble, missile, log; no slot twice.
            const int key = slot * 3 + kOrder.at(kind);
            // A log in slot 0 has key 2 and a zorble in slot 1 has key 3, so each pair of slot and
            // kind has its own key and a repeated pair fails the strict comparison.
            EXPECT_GT(key, lastKey) << o;
            lastKey = key;
            ++perKind[kind];
            target |= o["inZone"].get<int>();
            const double y = o["y"];
            EXPECT_GE(y, -600.0) << o;
            EXPECT_LE(y, 1200.0) << o;
            EXPECT_EQ(o["x"], x) << o;
            if (kind == "zorble") CheckZorble(line, o);
            if (kind == "log") CheckLog(o);
        }
        for (const auto& [kind, n] : perKind) EXPECT_LE(n, 16) << kind;
        seen.maxLive = std::max<int>(seen.maxLive, static_cast<int>(objects.size()));
        EXPECT_EQ(line["TargetInZone"], target);
    }

    // Cut frames run up to 101 on a whole zorble; the 102nd bursts it, and from then on the count
    // stays there and beingCut is off.
    void CheckZorble(const json& line, const json& z) {
        const int cutCount = z["cutCount"];
        EXPECT_GE(cutCount, 0);
        if (z["burst"] == 1) {
            EXPECT_EQ(cutCount, 102) << z;
            EXPECT_EQ(z["beingCut"], 0) << z;
        } else {
            EXPECT_LE(cutCount, 101) << z;
        }
        // A penalty needs hard mode and a zorble with no cut frame. As this is checked on later
        // passes too, a penalised zorble must also stay uncut.
        if (z["penalised"] == 1) {
            EXPECT_EQ(cutCount, 0) << z;
            EXPECT_EQ(line["Difficulty"], Level::Hard) << z;
        }
        std::set<int> indices;
        for (const json& f : z["fragments"]) {
            const int i = f[0];
            EXPECT_TRUE(i >= 0 && i < 100 && indices.insert(i).second) << f;
            EXPECT_LE(f[2].get<double>(), 1200.0) << f;
        }
        seen.fragments = std::max<int>(seen.fragments, static_cast<int>(indices.size()));
    }

    // A cut log is settled and has counted at least one frame on the very pass that cuts it. The
    // tier has no rule before the cut.
    static void CheckLog(const json& log) {
        const int tier = log["tier"];
        if (log["cut"] == 1) {
            EXPECT_EQ(log["settled"], 1) << log;
            EXPECT_GE(log["framesSinceCut"].get<int>(), 1) << log;
            EXPECT_TRUE(tier >= 0 && tier <= 3) << log;
        } else {
            EXPECT_EQ(log["framesSinceCut"], 0) << log;
        }
    }

    // Two successive passes of one match.
    void CheckMatchStep(const json& line) {
        ++seen.matchPasses;
        const json& pool = line["pool"];
        const int frameCount = pool["frameCount"];
        EXPECT_EQ(frameCount, prev_["pool"]["frameCount"].get<int>() + 1);

        // The pacing value: the base less at most 4, plus the combo's share, at least 3.
        const double pacing = pool["pacing"];
        const int combo = line["ComboCount"];
        const int share = std::min(combo / 20, 10);
        EXPECT_EQ(pacing, std::floor(pacing));
        // At frame 800 with combo 45 the base is 7 and the share 45 / 20 = 2, so pacing may be 5
        // to 9. At frame 0 with no combo, the lower bound 5 - 4 = 1 is lifted to 3.
        EXPECT_GE(pacing, std::max(3, Base(frameCount) - 4 + share));
        EXPECT_LE(pacing, std::max(3, Base(frameCount) + share));

        // Lives go only with a blast, one each.
        const int blasts = BlastSounds(line);
        seen.blasts += blasts;
        // The equality works both ways: a life lost without a blast fails, and so does a blast
        // that costs nothing.
        EXPECT_EQ(prev_["LivesLeft"].get<int>() - line["LivesLeft"].get<int>(), blasts);

        // Scores fall only by a cut missile's tenth.
        for (const char* score : {"ScoreP1", "ScoreP2"}) {
            const std::uint32_t before = prev_[score], now = line[score];
            if (now >= before) continue;
            ++seen.scoreCuts;
            EXPECT_EQ(line["ComboCount"], 0) << score;
            EXPECT_GE(blasts, 1) << score;
            // The product is cut to a whole number: a score of 187 becomes 168, from 168.3.
            EXPECT_EQ(now, static_cast<std::uint32_t>(0.9 * static_cast<double>(before))) << score;
        }
        if (line["PlayMode"] == Mode::OnePlayer) {
            EXPECT_EQ(line["ScoreP2"], 0);
        }
        // The combo grows by cuts and only ever falls to nothing.
        if (combo < prev_["ComboCount"].get<int>()) {
            EXPECT_EQ(combo, 0);
        }

        CheckSpawnsAndMotion(line);
    }

    // Matches objects with the pass before by kind and slot. One at the spawn height is taken as
    // new, even if its slot was in use before; any other must already have been there and have
    // moved down.
    void CheckSpawnsAndMotion(const json& line) {
        // The pointers lead into prev_, which Check replaces only after this method has returned.
        std::map<std::pair<std::string, int>, const json*> before;
        for (const json& o : prev_["objects"]) before[{o["kind"], o["slot"]}] = &o;
        int spawned = 0;
        for (const json& o : line["objects"]) {
            const auto it = before.find({o["kind"], o["slot"]});
            const bool fresh = o["y"] == -600.0;
            if (fresh) {
                ++spawned;
                // Spawned during play, at the pacing value, past every object that holds
                // spawns back.
                EXPECT_EQ(prev_["MatchPhase"], Phase::Play) << o;
                EXPECT_EQ(o["speed"], line["pool"]["pacing"]) << o;
                for (const json& other : line["objects"]) {
                    if (&other == &o) continue;
                    // A zorble holds spawns back until it reaches y 500, the other kinds until y
                    // 10.
                    const double limit = other["kind"] == "zorble" ? 500 : 10;
                    EXPECT_GE(other["y"].get<double>(), limit) << "spawned past " << other;
                }
                continue;
            }
            ASSERT_NE(it, before.end()) << "appeared away from the spawn point: " << o;
            const json& old = *it->second;
            EXPECT_GT(o["y"].get<double>(), old["y"].get<double>()) << o;
            if (o["kind"] == "log" && o["cut"] == 1 && old["cut"] == 0) ++seen.logCuts;
            if (o["kind"] != "zorble") {
                EXPECT_TRUE(old["cut"] == 0 || o["cut"] == 1) << "a cut is never undone: " << o;
            }
            if (o["kind"] == "zorble") {
                if (o["burst"] == 1 && old["burst"] == 0) ++seen.bursts;
                EXPECT_GE(o["cutCount"].get<int>(), old["cutCount"].get<int>()) << o;
            }
        }
        EXPECT_LE(spawned, 1);
        seen.spawns += spawned;
    }
};

struct SoakCase {
    const char* name;
    const std::string* start;
    std::vector<std::string> keys;
    std::uint32_t keySeed, simSeed;
};

std::string TempPath(const char* what) {
    return "/tmp/zorble-soak-" + std::to_string(getpid()) + what;
}

// Runs the sim with the trace streamed through the checker, line by line.
Seen Soak(const SoakCase& c) {
    const std::string scriptPath = TempPath(".keys"), errPath = TempPath(".err");
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the sim starts.
    std::ofstream(scriptPath) << *c.start << RandomKeys(c.keySeed, c.keys, kPasses);
    const std::string cmd = std::string(ZORBLE_SIM_PATH) + " --passes " + std::to_string(kPasses) +
                            " --seed " + std::to_string(c.simSeed) + " --script " + scriptPath +
                            " --no-pixels --trace - 2>" + errPath;
    FILE* trace = popen(cmd.c_str(), "r");
    EXPECT_NE(trace, nullptr);
    Checker checker;
    json last;
    std::string text;
    char buf[65536];
    while (trace && std::fgets(buf, sizeof buf, trace)) {
        text += buf;
        // A trace line longer than the buffer arrives in pieces; they are joined until the newline
        // comes, and only then parsed.
        if (text.empty() || text.back() != '\n') continue;
        last = json::parse(text);
        text.clear();
        // The closing line has no pass field. It skips the checker but stays in last for the
        // comparison after the loop.
        if (last.contains("pass")) checker.Check(last);
        if (::testing::Test::HasFatalFailure()) break;
    }
    // pclose waits for the sim to end, so the error file is complete when it is read next.
    const int status = trace ? pclose(trace) : -1;
    std::ifstream errIn(errPath);
    const std::string err((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
    std::remove(scriptPath.c_str());
    std::remove(errPath.c_str());
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(err, "") << "the sim reported something (a sanitizer?)";
    EXPECT_EQ(last, json({{"end", "passes"}, {"exit", 0}, {"passes", kPasses}}));
    return checker.seen;
}

class SoakTest : public ::testing::TestWithParam<SoakCase> {};

TEST_P(SoakTest, InvariantsHoldOnEveryPass) {
    const SoakCase& c = GetParam();
    const Seen seen = Soak(c);
    // The run must have gone through the things it is meant to check.
    EXPECT_GT(seen.matchPasses, kPasses / 2);
    EXPECT_GT(seen.spawns, 10);
    EXPECT_GT(seen.logCuts, 0);
    std::printf("%s: %d match passes, %d spawns, %d log cuts, %d blasts, %d bursts, %d score cuts, "
                "%d retries, at most %d live objects and %d fragments of one zorble\n",
                c.name, seen.matchPasses, seen.spawns, seen.logCuts, seen.blasts, seen.bursts, seen.scoreCuts,
                seen.retries, seen.maxLive, seen.fragments);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SoakTest,
    ::testing::Values(SoakCase{"OnePlayerNormal", &kOnePlayer, {"Z", "Z", "Z", "I"}, 11, 101},
                      SoakCase{"OnePlayerHard", &kOnePlayerHard, {"Z", "Z", "Z", "I"}, 12, 102},
                      SoakCase{"TwoPlayers", &kTwoPlayers, {"RSHIFT", "LSHIFT", "RSHIFT", "LSHIFT", "I", "Z"}, 13,
                               103},
                      SoakCase{"CreatureVariant", &kCreatureOnePlayer, {"Z", "Z", "Z", "I"}, 14, 104}),
    [](const ::testing::TestParamInfo<SoakCase>& info) { return std::string(info.param.name); });

}  // namespace
