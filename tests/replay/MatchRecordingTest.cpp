// Matches played in the real game's loop with recording on, as the desktop and the page play
// them: the replay each leaves plays in zorble-sim from the match's start (no title) to the
// scores the match ended with.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "MenuKeys.h"
#include "SimRun.h"
#include "base/MatchState.h"
#include "platform/offscreen/Offscreen.h"
#include "shell/GameMain.h"
#include "shell/MatchRecording.h"
#include "shell/SYSTEM_C.h"
#include "shell/SettingsScreen.h"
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

// Plays the game's own loop off-screen on script until the result screen has shown `matches`
// times (a later match retried from it); the last match's replay then plays in zorble-sim to
// the same scores.
void PlayAndReplay(const std::string& script, bool settingsScreen, int matches) {
    std::string error;
    ASSERT_TRUE(ParseScript(script, g_keys, error)) << error;
    std::stable_sort(g_keys.begin(), g_keys.end(), [](const KeyAction& a, const KeyAction& b) { return a.pass < b.pass; });
    fs::current_path(ZORBLE_BUILD_DATA_DIR);
    plat::offscreen::SetPainting(false);
    plat::offscreen::SetMessageHook(OnMessages);
    if (settingsScreen) SettingsScreen::Enable();
    EnableMatchRecording(true);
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
    const std::uint32_t scoreP1 = ScoreP1, scoreP2 = ScoreP2;
    const Mode mode = PlayMode;
    GameFinish();

    char tmpl[] = "/tmp/zorble-match-XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    std::ofstream(dir / "match.zrp", std::ios::binary)
        .write(reinterpret_cast<const char*>(replay->data()), static_cast<std::streamsize>(replay->size()));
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
