// zorble-sim --record then --replay: the replay plays the recorded run again, draw call for
// draw call, for the project's key scripts and for random play in every mode.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "MenuKeys.h"
#include "SimRun.h"

namespace fs = std::filesystem;

namespace {

// Read as binary, so the comparison is byte for byte. A file that cannot be opened gives an empty
// string.
std::string Text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Taps of the game's keys at random passes after the menu's keys (pass 40 on).
std::string RandomPlay(const std::string& menu, std::uint32_t seed, int passes) {
    // mt19937 gives the same numbers for a seed on every platform, and % keeps it so; the standard
    // distributions may differ between libraries.
    std::mt19937 gen(seed);
    // Z and both Shifts stand here twice, so each comes up in 2 of 11 taps.
    const char* keys[] = {"Z", "Z", "RSHIFT", "LSHIFT", "RSHIFT", "LSHIFT", "DOWN", "UP", "SPACE", "P", "ESCAPE"};
    std::string script = menu;
    // The first tap falls on pass 40 to 48, each later one 2 to 12 passes after the one before.
    for (int pass = 40 + static_cast<int>(gen() % 9); pass < passes; pass += 2 + static_cast<int>(gen() % 11)) {
        const std::string key = keys[gen() % (sizeof keys / sizeof keys[0])];
        // A key is held for 1 to 3 passes, so taps can overlap: one pressed at 50 may be released
        // at 53 with the next pressed at 52.
        script += std::to_string(pass) + " +" + key + "\n" + std::to_string(pass + 1 + gen() % 3) + " -" + key + "\n";
    }
    return script;
}

struct Case {
    std::string name;
    std::string script;            // the text, or empty for a file
    std::string scriptFile;
    std::vector<std::string> args;
};

// The last case starts its clock at 4294966000, 1296 short of the wrap at 2^32.
std::vector<Case> Cases() {
    const std::string src = ZORBLE_SOURCE_DIR;
    std::vector<Case> cases;
    for (const char* file : {"/tests/web/scripts/one-player-hard.keys", "/tests/web/scripts/two-player-to-quit.keys",
                             "/tests/valgrind/match.keys"})
        cases.push_back({file, "", src + file, {"--passes", "3000"}});
    using namespace menu_keys;
    const std::pair<const char*, std::string> modes[] = {
        {"one player", kOnePlayer},        {"one player hard", kOnePlayerHard},
        {"two players", kTwoPlayers},      {"creatures, one player", kCreatureOnePlayer},
        {"creatures, two players", kCreatureTwoPlayers},
    };
    // Each mode gets its own keys and its own game seed: 11 with 87109, then 12 with 95028. The
    // increment is safe beside RandomPlay's use of seed because a braced list is evaluated from
    // left to right.
    std::uint32_t seed = 11;
    for (const auto& [name, menu] : modes)
        cases.push_back({name, RandomPlay(menu, seed, 2400), "",
                         {"--passes", "2400", "--seed", std::to_string(seed++ * 7919), "--fps", "50"}});
    // The settings screen opened and closed in a match, its held passes kept; the clock wraps.
    cases.push_back({"settings screen, English, clock wrapping", RandomPlay(kTwoPlayers, 99, 2400), "",
                     {"--passes", "2400", "--settings-screen", "--lang", "en", "--clock-start", "4294966000"}});
    return cases;
}

}  // namespace

TEST(ReplayRun, ARecordedRunReplaysToTheSameTrace) {
    char tmpl[] = "/tmp/zorble-replay-XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::string scriptFile = c.scriptFile;
        if (scriptFile.empty()) {
            scriptFile = (dir / "keys").string();
            // The stream is a temporary, closed at the end of this statement, so the script is on
            // disk before the run opens it.
            std::ofstream(scriptFile) << c.script;
        }
        const std::string zrp = (dir / "run.zrp").string();
        std::vector<std::string> record = {"--script", scriptFile, "--trace-draws", "--no-pixels", "--trace",
                                           (dir / "recorded").string(), "--record", zrp};
        record.insert(record.end(), c.args.begin(), c.args.end());
        SimRun a = RunSimArgs(record, 0);
        ASSERT_EQ(a.exitCode, 0) << a.err;
        // The case's own arguments are not passed again: seed, frame rate, language, clock and
        // length all have to come out of the replay file.
        SimRun b = RunSimArgs({"--replay", zrp, "--trace-draws", "--no-pixels", "--trace", (dir / "replayed").string()}, 0);
        EXPECT_EQ(b.exitCode, 0) << b.err;
        EXPECT_EQ(b.err, "");
        const std::string recorded = Text(dir / "recorded");
        // Two missing or empty traces would be equal too, so the recording must first be of a real
        // size.
        EXPECT_GT(recorded.size(), 100000u);
        // EXPECT_EQ would print both traces in full on a mismatch.
        EXPECT_TRUE(recorded == Text(dir / "replayed"));
    }
    fs::remove_all(dir);
}
