// The records scenes in zorble-sim runs with --records DIR: a one-player match to a new
// record, the name typed with keys, the records kept from one run to the next in the same
// folder, two-player results listed, damaged or foreign records files; without --records the
// result screen goes on as ever.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "MenuKeys.h"
#include "SimRun.h"

namespace {

// A normal one-player match swung at every 20 passes until its last life goes (pass 2047,
// 1464 points); the result screen starts at pass 2168.
constexpr int kResultStarts = 2168;
constexpr int kKeysCount = 2240;  // the announcement has shown; the name entry reads keys

std::string MatchToARecord(const std::vector<std::string>& nameKeys) {
    std::string script = menu_keys::kOnePlayer;
    for (int p = 300; p <= 2160; p += 20)
        script += std::to_string(p) + " +Z\n" + std::to_string(p + 1) + " -Z\n";
    int p = kKeysCount;
    for (const std::string& key : nameKeys) {
        script += std::to_string(p) + " +" + key + "\n" + std::to_string(p + 1) + " -" + key + "\n";
        p += 6;
    }
    return script;
}

void Put(const std::string& dir, const std::string& name, const std::string& text) {
    std::ofstream(dir + "/" + name) << text;
}

class RecordsScenario : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zorble-records-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    // The file's text; "<folder>" for a folder.
    std::string Slurp(const std::string& name) const {
        struct stat st;
        if (stat((dir_ + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "<folder>";
        std::ifstream in(dir_ + "/" + name);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    SimRun Run(const std::vector<std::string>& nameKeys) const {
        return RunSim(MatchToARecord(nameKeys), "--passes 2400 --records " + dir_);
    }
    static int ResultFrames(const SimRun& run, int pass) { return (*run.Pass(pass))["result"]["frameCount"]; }
    std::string dir_;
};

TEST_F(RecordsScenario, ANewRecordsNameIsTypedAndKeptForTheNextRun) {
    SimRun first = Run({"UP", "Z", "DOWN", "Z", "UP", "UP", "Z", "Z"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.err, "");
    ASSERT_EQ((*first.Pass(kResultStarts))["SceneState"], 2);
    EXPECT_EQ(ResultFrames(first, kKeysCount + 40), 0) << "the result screen holds while the name is entered";
    EXPECT_GT(ResultFrames(first, 2400), 0) << "and goes on after it";
    EXPECT_EQ(Slurp("records.txt"), "zorble-records 1\nname B?C\nsolo normal 1464 B?C 2026-12-17 -\n");

    // The same folder again: the name is offered, and Z through it keeps it.
    SimRun second = Run({"Z", "Z", "Z", "Z"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(Slurp("records.txt"),
              "zorble-records 1\nname B?C\nsolo normal 1464 B?C 2026-12-17 -\nsolo normal 1464 B?C 2026-12-17 -\n");

    // Without --records nothing is announced: the result screen runs from its first pass.
    SimRun plain = RunSim(MatchToARecord({}), "--passes 2300");
    EXPECT_EQ(ResultFrames(plain, kKeysCount), kKeysCount - kResultStarts);
}

TEST_F(RecordsScenario, TwoPlayerResultsAreListedWithoutAName) {
    std::string script = menu_keys::kTwoPlayers;
    for (int p = 300; p < 3900; p += 15) script += std::to_string(p) + " +RSHIFT\n" + std::to_string(p + 1) + " -RSHIFT\n";
    SimRun run = RunSim(script, "--passes 4000 --records " + dir_);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string text = Slurp("records.txt");
    EXPECT_EQ(text.rfind("zorble-records 1\nduel ", 0), 0u) << text;
    EXPECT_EQ(text.find("name"), std::string::npos) << text;
    EXPECT_NE(text.find(" 0 2026-12-17 -\n"), std::string::npos) << "the left-hand player never swung: " << text;
}

// Each case leaves something in the folder first; the game starts and plays to a record, the
// good entries stay, and what it says on stderr is one line a thing.
TEST_F(RecordsScenario, DamagedForeignAndUnusableRecordsFiles) {
    struct Case {
        const char* what;
        std::function<void(const std::string& dir)> plant;
        std::string records;  // records.txt after the run
        std::string err;      // a part of stderr
        std::string setAside;  // records.txt.bad after the run
        int lines;             // on stderr
    };
    const std::string good = "solo normal 9000 TOP 2026-01-02 -\n";
    const std::vector<Case> cases = {
        {"damaged lines",
         [&](const std::string& dir) {
             Put(dir, "records.txt", "zorble-records 1\n" + good + "solo normal x ZZZ 2026-01-02 -\n\x01\x02\x03\nduel 1 2 2026-01-02 -\n");
         },
         "zorble-records 1\nname E!A\nsolo normal 9000 TOP 2026-01-02 -\nsolo normal 1464 E!A 2026-12-17 -\n"
         "duel 1 2 2026-01-02 -\n",
         "records.txt line 3: not a score (skipped)\nzorble: records.txt line 4: not an entry (skipped)\n", "", 2},
        {"not ours",
         [&](const std::string& dir) { Put(dir, "records.txt", "my shopping list\n" + good); },
         "zorble-records 1\nname E!A\nsolo normal 1464 E!A 2026-12-17 -\n", "it will be kept as records.txt.bad",
         "my shopping list\n" + good, 1},
        {"a folder", [](const std::string& dir) { mkdir((dir + "/records.txt").c_str(), 0700); }, "<folder>",
         "records.txt is a folder, not a file); playing on, and saving none over them", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::system(("rm -rf '" + dir_ + "' && mkdir '" + dir_ + "'").c_str());
        c.plant(dir_);
        SimRun run = Run({"UP", "UP", "UP", "UP", "Z", "DOWN", "DOWN", "Z", "ESCAPE"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), c.lines) << run.err;
        EXPECT_EQ(Slurp("records.txt"), c.records);
        EXPECT_EQ(Slurp("records.txt.bad"), c.setAside);
    }
}

// The settings screen's Records page, turned from the first table to the third (hard): a
// hard record shows there and not on the first, and Esc goes back.
TEST_F(RecordsScenario, TheRecordsPageShowsEachTableInTurn) {
    std::string script = "30 +ESCAPE\n31 -ESCAPE\n";
    int p = 40;
    for (int i = 0; i < 9; ++i, p += 4) script += std::to_string(p) + " +DOWN\n" + std::to_string(p + 1) + " -DOWN\n";
    script += std::to_string(p) + " +Z\n" + std::to_string(p + 1) + " -Z\n";  // Records, at pass 76
    script += "84 +RIGHT\n85 -RIGHT\n88 +RIGHT\n89 -RIGHT\n96 +ESCAPE\n97 -ESCAPE\n";
    const std::string args = " --settings-screen --passes 100 --shot 82,90,99 --records ";
    const std::string empty = dir_ + "/empty", kept = dir_ + "/kept";
    mkdir(kept.c_str(), 0700);
    Put(kept, "records.txt", "zorble-records 1\nsolo hard 9000 TOP 2026-01-02 -\n");
    for (const std::string& d : {empty, kept}) {
        SimRun run = RunSim(script, "--shot-dir " + d + "/shots" + args + d);
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    auto shot = [](const std::string& d, int pass) {
        std::ifstream in(d + "/shots/pass-0000" + std::to_string(pass) + ".png", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    ASSERT_FALSE(shot(kept, 82).empty());
    EXPECT_EQ(shot(kept, 82), shot(empty, 82)) << "the normal table is empty in both";
    EXPECT_NE(shot(kept, 90), shot(empty, 90)) << "the hard table shows its record";
    EXPECT_NE(shot(kept, 90), shot(kept, 82));
    EXPECT_EQ(shot(kept, 99), shot(empty, 99)) << "back on the settings entries";
    EXPECT_NE(shot(kept, 99), shot(kept, 82));
}

}  // namespace
