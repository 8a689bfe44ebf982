// How to play: reached from the settings screen, its pages turned and turned back, then
// closed onto the settings screen, the game held still throughout; and on a player's very
// first start it shows by itself once, after which the player's settings say it was seen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "FakeData.h"
#include "Scenario.h"
#include "platform/Settings.h"
#include "shell/HowToPlay.h"
#include "base/Input.h"
#include "shell/SettingsScreen.h"

using nlohmann::json;

namespace {

// Esc opens the settings screen; Up three times from Resume wraps round past Quit and Back to
// title to How to play.
const std::string kOpenHowToPlay = "2 +ESCAPE\n3 -ESCAPE +UP\n4 -UP\n5 +UP\n6 -UP\n7 +UP\n8 -UP +Z\n9 -Z\n";

bool DrewPicture(const json& line, const char* name) {
    for (const json& d : line["draws"])
        if ((d[0] == "rot" || d[0] == "img") && d[1] == name) return true;
    return false;
}

// 0 when no page is drawn over the game, else the page's number.
int PageShown(const json& line) {
    bool backdrop = Drew(line, {"img", "back_01.png", 0, 0, 1});
    bool rules = DrewPicture(line, "fall_zrb.png") && DrewPicture(line, "fall_missile.png");
    bool controls = DrewPicture(line, "player_2.png") && DrewPicture(line, "life.png");
    if (!backdrop) return rules || controls ? -1 : 0;
    return rules && !controls ? 1 : controls && !rules ? 2 : -1;
}

TEST(HowToPlay, OpensFromTheSettingsScreenTurnsItsPagesAndClosesOntoIt) {
    const std::string script = kOpenHowToPlay +
        "12 +SPACE\n13 -SPACE\n16 +ESCAPE\n17 -ESCAPE\n20 +Z\n21 -Z\n24 +RETURN\n25 -RETURN\n"
        "28 +ESCAPE\n29 -ESCAPE\n";
    const SimRun run = RunWithData(script, "--settings-screen --no-pixels --trace-draws --passes 40");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    struct Case {
        int pass;
        int page;
    };
    // Any key goes on, Esc goes back; past the last page it closes onto the settings screen.
    for (const Case& c : {Case{1, 0}, Case{7, 0}, Case{8, 1}, Case{11, 1}, Case{12, 2}, Case{15, 2}, Case{16, 1},
                          Case{19, 1}, Case{20, 2}, Case{24, 0}, Case{27, 0}, Case{28, 0}}) {
        EXPECT_EQ(PageShown(Line(run, c.pass)), c.page) << "pass " << c.pass << ": " << Line(run, c.pass)["draws"];
    }
    // The title holds still until the settings screen closes too.
    EXPECT_EQ(Line(run, 27)["title"], Line(run, 1)["title"]);
    EXPECT_NE(Line(run, 40)["title"], Line(run, 1)["title"]);
}

TEST(HowToPlay, MuteFullscreenAndCapsLockLeaveThePageAndEscapeOnTheFirstGoesStraightBack) {
    // M (0x32) and F11 (0x57) are the window's own.
    const std::string keys =
        "12 +0x32\n13 -0x32\n14 +0x57\n15 -0x57\n16 +CAPSLOCK\n17 -CAPSLOCK\n20 +ESCAPE\n21 -ESCAPE\n";
    const SimRun run = RunWithData(kOpenHowToPlay + keys, "--settings-screen --no-pixels --trace-draws --passes 22");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (int pass : {11, 13, 15, 17, 19}) EXPECT_EQ(PageShown(Line(run, pass)), 1) << "pass " << pass;
    EXPECT_EQ(PageShown(Line(run, 20)), 0);
    EXPECT_EQ(Line(run, 22)["title"], Line(run, 1)["title"]);  // still on the settings screen
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(HowToPlay, TheFirstStartShowsItOnceAndThePlayersSettingsKeepThatItWasSeen) {
    char folder[] = "/tmp/zorble-howto-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    setenv("XDG_CONFIG_HOME", folder, 1);
    const std::string file = std::string(folder) + "/zorble/settings.ini";
    plat::LoadSettings();  // no file yet: a first start
    EXPECT_FALSE(plat::TheSettings().seenHowToPlay);
    SettingsScreen::Enable();

    HowToPlay first;
    Keys({});
    EXPECT_TRUE(first.Update());  // by itself, holding the game
    EXPECT_TRUE(first.IsOpen());
    Keys({KEY_SPACE});
    EXPECT_TRUE(first.Update());  // the second page
    Keys({KEY_SPACE});
    EXPECT_TRUE(first.Update());  // held, not pressed again
    EXPECT_TRUE(first.IsOpen());
    EXPECT_EQ(Slurp(file), "");
    Keys({});
    Keys({KEY_Z});
    EXPECT_TRUE(first.Update());
    EXPECT_FALSE(first.IsOpen());
    EXPECT_TRUE(plat::TheSettings().seenHowToPlay);
    EXPECT_NE(Slurp(file).find("\nseen_how_to_play = yes\n"), std::string::npos) << Slurp(file);

    plat::TheSettings() = plat::Settings{};
    plat::LoadSettings();  // the next start
    EXPECT_TRUE(plat::TheSettings().seenHowToPlay);
    HowToPlay next;
    Keys({});
    EXPECT_FALSE(next.Update());
    EXPECT_FALSE(next.IsOpen());

    // Later saves of this process land in the scratch folder, never in the tester's own.
    plat::TheSettings() = plat::Settings{};
    std::system((std::string("rm -rf '") + folder + "'").c_str());
}

}  // namespace
