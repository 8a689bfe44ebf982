// Matches played in the real game's loop with recording on, as the desktop and the page play
// them: the replay each leaves plays in zorble-sim from the match's start (no title) to the
// scores the match ended with.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "MenuKeys.h"
#include "SimRun.h"
#include "base/MatchState.h"
#include "platform/Random.h"
#include "platform/offscreen/Offscreen.h"
#include "shell/GameMain.h"
#include "shell/MatchRecording.h"
#include "shell/SYSTEM_C.h"
#include "shell/SettingsScreen.h"
#include "replay/ReplayFile.h"
#include "sim/Options.h"

namespace fs = std::filesystem;

namespace {

std::vector<KeyAction> g_keys;
std::size_t g_nextKey = 0;

int OnMessages(int pass) {
    for (; g_nextKey < g_keys.size() && g_keys[g_nextKey].pass <= pass; ++g_nextKey)
        plat::offscreen::SetKey(g_keys[g_nextKey].scanCode, g_keys[g_nextKey].down);
    return 0;
}

// Presses of key every fourth pass from pass `from` to `to`.
std::string Mash(const char* key, int from, int to) {
    std::string s;
    for (int p = from; p < to; p += 4) s += std::to_string(p) + " +" + key + "\n" + std::to_string(p + 1) + " -" + key + "\n";
    return s;
}

std::vector<nlohmann::json> TraceLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

struct Played {
    std::vector<std::uint8_t> replay;
    std::uint32_t scoreP1 = 0, scoreP2 = 0;
    Mode mode = Mode::OnePlayer;
};

// Plays the game's own loop off-screen on script until the result screen has shown `matches`
// times (a later match retried from it): the last match's replay and scores.
void PlayMatches(const std::string& script, bool settingsScreen, int matches, Played& out) {
    std::string error;
    g_nextKey = 0;
    ASSERT_TRUE(ParseScript(script, g_keys, error)) << error;
    std::stable_sort(g_keys.begin(), g_keys.end(), [](const KeyAction& a, const KeyAction& b) { return a.pass < b.pass; });
    fs::current_path(ZORBLE_BUILD_DATA_DIR);
    plat::offscreen::SetPainting(false);
    plat::offscreen::SetMessageHook(OnMessages);
    if (settingsScreen) SettingsScreen::Enable();
    EnableMatchRecording(true);
    plat::RepeatFreshSeeds(7);  // matches that score, whatever the system's random source says
    ASSERT_EQ(GameStart(), 0);
    int results = 0;
    for (int pass = 0; pass < 20000 && results < matches; ++pass) {
        const Scene before = SceneState;
        ASSERT_TRUE(GamePass());
        if (SceneState == Scene::Result && before != Scene::Result) ++results;
    }
    ASSERT_EQ(results, matches);
    const std::vector<std::uint8_t>* replay = LastMatchReplay();
    ASSERT_NE(replay, nullptr);
    out = {*replay, ScoreP1, ScoreP2, PlayMode};
    GameFinish();
}

void Put(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The last match's replay then plays in zorble-sim to the same scores.
void PlayAndReplay(const std::string& script, bool settingsScreen, int matches) {
    Played played;
    PlayMatches(script, settingsScreen, matches, played);
    if (::testing::Test::HasFatalFailure()) return;
    const std::uint32_t scoreP1 = played.scoreP1, scoreP2 = played.scoreP2;
    const Mode mode = played.mode;

    char tmpl[] = "/tmp/zorble-match-XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    Put(dir / "match.zrp", played.replay);
    SimRun run = RunSimArgs({"--replay", (dir / "match.zrp").string(), "--no-pixels", "--trace", (dir / "trace").string()}, 0);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<nlohmann::json> lines = TraceLines(dir / "trace");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0]["SceneState"], Scene::Match);  // no title
    EXPECT_EQ(lines[0]["PlayMode"], mode);
    const nlohmann::json& last = lines[lines.size() - 2];
    EXPECT_EQ(last["SceneState"], Scene::Result);
    EXPECT_EQ(last["ScoreP1"], scoreP1);
    EXPECT_EQ(last["ScoreP2"], scoreP2);
    EXPECT_GT(scoreP1 + scoreP2, 0u);
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

}  // namespace

// Z pressed on at the result screen retries: the second match starts from what the first left.
TEST(MatchRecording, ARetriedOnePlayerMatchReplaysToItsScore) {
    PlayAndReplay(menu_keys::kOnePlayerHard + Mash("Z", 240, 20000), false, 2);
}

// The settings screen opened and closed during the match: the passes it held the game are
// kept and replayed as held.
TEST(MatchRecording, ATwoPlayerMatchWithAPauseReplaysToItsScores) {
    PlayAndReplay(menu_keys::kTwoPlayers + Mash("RSHIFT", 230, 4400) + Mash("LSHIFT", 232, 4400) +
                      "900 +ESCAPE\n901 -ESCAPE\n1000 +ESCAPE\n1001 -ESCAPE\n",
                  true, 1);
}

// A record's replay chosen on the Records page plays its match again from its start (no title)
// to the record's score, the player's keys only leaving it: Esc goes back to the title, and
// the watched match is entered nowhere. One that leaves its recording (another seed) stops
// where it does, saying the pass.
TEST(MatchRecording, ARecordsReplayIsWatchedFromTheRecordsPage) {
    Played played;
    PlayMatches(menu_keys::kOnePlayerHard + Mash("Z", 240, 8000), false, 1, played);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_GT(played.scoreP1, 0u);
    replay::Replay r;
    std::string error;
    ASSERT_TRUE(replay::DecodeReplay(played.replay.data(), played.replay.size(), r, error)) << error;
    // Esc opens the settings, Records is the ninth entry down; the hard table is two to the right.
    std::string script = "30 +ESCAPE\n31 -ESCAPE\n";
    int p = 40;
    for (int i = 0; i < 9; ++i, p += 4) script += std::to_string(p) + " +DOWN\n" + std::to_string(p + 1) + " -DOWN\n";
    script += std::to_string(p) + " +Z\n" + std::to_string(p + 1) + " -Z\n";
    script += "84 +RIGHT\n85 -RIGHT\n88 +RIGHT\n89 -RIGHT\n92 +Z\n93 -Z\n";
    const int leave = 100 + static_cast<int>(r.passes) + 30;
    script += std::to_string(leave) + " +ESCAPE\n" + std::to_string(leave + 1) + " -ESCAPE\n";
    struct Case {
        const char* what;
        bool otherSeed;
        Scene stoppedOn;
        const char* err;
    };
    for (const Case& c : {Case{"faithful", false, Scene::Result, ""},
                          Case{"another seed", true, Scene::Match, "the replay leaves its recording at pass "}}) {
        SCOPED_TRACE(c.what);
        replay::Replay watched = r;
        watched.start.seed ^= c.otherSeed ? 1u : 0u;
        char tmpl[] = "/tmp/zorble-watch-XXXXXX";
        const fs::path dir = mkdtemp(tmpl);
        fs::create_directory(dir / "replays");
        Put(dir / "replays" / "m.zrp", replay::EncodeReplay(watched));
        std::ofstream(dir / "records.txt") << "zorble-records 1\nsolo hard " << played.scoreP1 << " TOP 2026-01-02 replays/m.zrp\n";
        SimRun run = RunSim(script, "--settings-screen --records " + dir.string() + " --passes " + std::to_string(leave + 20));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        ASSERT_NE(run.Pass(100), nullptr);
        EXPECT_EQ((*run.Pass(100))["SceneState"], Scene::Match);
        ASSERT_NE(run.Pass(leave - 1), nullptr);
        EXPECT_EQ((*run.Pass(leave - 1))["SceneState"], c.stoppedOn);
        if (!c.otherSeed) EXPECT_EQ((*run.Pass(leave - 1))["ScoreP1"], played.scoreP1);
        ASSERT_NE(run.Pass(leave + 10), nullptr);
        EXPECT_EQ((*run.Pass(leave + 10))["SceneState"], Scene::Title);
        std::ifstream records(dir / "records.txt");
        const std::string kept((std::istreambuf_iterator<char>(records)), std::istreambuf_iterator<char>());
        EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 2) << kept;
        if (!::testing::Test::HasFailure()) fs::remove_all(dir);
    }
}
