// zorble-sim's own command line and key script.
#include <gtest/gtest.h>

#include "MenuKeys.h"
#include "SimRun.h"

// Runs zorble-sim once for each bad script or argument list and expects exit code 2 with a single
// line on stderr. Most rows hold one fault, with the other field left empty, so the refusal can be
// traced to it. The --sync-test rows try the counts 0 and 9 and two options that do not go with
// it.
TEST(SimTool, RejectsUnusableArgumentsAndScriptsWithExit2) {
    struct Case {
        const char* script;
        const char* args;
    } cases[] = {
        {"", "--fps 0"},           {"", "--seed -1"},         {"", "--passes x"},
        {"", "--bogus"},           {"0 +Z\n", ""},            {"3\n", ""},
        {"3 +NOPE\n", ""},         {"3 Z\n", ""},             {"3 +0x100\n", ""},
        {"", "--data /nonexistent-folder"}, {"", "--no-pixels --shot 5"},
        {"", "--no-pixels --shot-every 10"}, {"", "--sync-test 0 --passes 5"},
        {"", "--sync-test 9 --passes 5"}, {"", "--sync-test 2 --settings-screen --passes 5"},
        {"", "--sync-test 2 --records /tmp --passes 5"},
    };
    for (const Case& c : cases) {
        SimRun run = RunSim(c.script, c.args);
        EXPECT_EQ(run.exitCode, 2) << "script '" << c.script << "' args '" << c.args << "'";
        EXPECT_FALSE(run.err.empty());
        // The emptiness check above is needed, because on an empty string both sides here equal
        // npos.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
}

TEST(SimTool, HelpPrintsTheUsageAndRunsNothing) {
    for (const char* help : {"--help", "-h"}) {
        // Help stands between a valid option and an unknown one: --bogus, which is refused on its
        // own, must not matter once help was asked for.
        SimRun run = RunSimArgs({"--seed", "3", help, "--bogus"}, 0);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(run.out.rfind("Usage: zorble-sim [OPTION]...\n", 0), 0u) << run.out;
        for (const char* option : {"--passes", "--script", "--trace", "--shot-dir", "--lang", "--settings-screen",
                                   "--sync-test"})
            EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
}

TEST(SimTool, ReadsKeyNamesInAnyCaseHexCodesAndComments) {
    const char* script =
        "# a comment line\n"
        "\n"
        "2 +z +0x36   # right shift by its scan code\n"
        "2 +RShift\n"
        "4 -Z close\n";
    // No --passes is given, so the script's own close in pass 4 has to end the run.
    SimRun run = RunSim(script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.Final()["end"], "closed");
    EXPECT_EQ(run.Final()["passes"], 4);
}

// A run without pixels is the same game: same state, same sounds, same draw calls.
TEST(SimTool, NoPixelsChangesNothingButThePicture) {
    // Right Shift is held for passes 100 to 129, so that the comparison also covers input after
    // the menus.
    const std::string script = menu_keys::kTwoPlayers + "100 +RSHIFT\n130 -RSHIFT\n";
    SimRun painted = RunSim(script, "--passes 600 --seed 5 --trace-draws", Pixels::On);
    SimRun blank = RunSim(script, "--passes 600 --seed 5 --trace-draws --no-pixels");
    ASSERT_EQ(painted.exitCode, 0) << painted.err;
    ASSERT_EQ(blank.exitCode, 0) << blank.err;
    EXPECT_EQ(painted.lines, blank.lines);
}
