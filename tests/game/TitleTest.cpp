// The title's picture: the fade brightness and the menu image of each level and entry.
#include <gtest/gtest.h>

#include "FakeData.h"
#include "Recorder.h"
#include "base/MatchState.h"
#include "base/Input.h"
#include "title/Title_C.h"

namespace {

// Drives the title menu object directly, without the game loop. The tests set its public fields or
// feed it keys, call Init, Update or Draw, and then read back the fields or the recorded draw
// calls. Level and cursor together select the menu image, while fade sets the brightness and holds
// back the keys until it reaches 256.
TEST(TitleDraw, MenuImagePerLevelAndEntry) {
    LoadFakeAssets();
    Recorder rec;
    Title_C title;
    title.Init();
    title.fade = 256;
    const char* images[3][3] = {
        {"title_start.png", "title_zrb.png", "title_end.png"},
        {"title_1P.png", "title_2P.png", "title_P_Back.png"},
        {"title_diff_nomal.png", "title_diff_hard.png", "title_diff_back.png"},
    };
    for (int level = 0; level < 3; ++level)
        for (int cursor = 0; cursor < 3; ++cursor) {
            title.level = level;
            title.cursor = cursor;
            rec.Clear();
            title.Draw();
            EXPECT_EQ(rec.lines, (std::vector<std::string>{
                                     "bright 256 256 256", "img title_back.png 0 0 0",
                                     std::string("img ") + images[level][cursor] + " 0 376 0"}));
        }
}

TEST(TitleInit, ResetsTheMenuAndTheChoices) {
    Title_C title;
    // Everything starts away from its reset value, so a field that Init leaves alone shows up.
    title.fade = 256;
    title.cursor = 2;
    title.level = 2;
    title.pendingStart = 2;
    PlayMode = Mode::TwoPlayers;
    Difficulty = Level::Hard;
    title.Init();
    EXPECT_EQ(title.fade, 0);
    EXPECT_EQ(title.cursor, 0);
    EXPECT_EQ(title.level, 0);
    EXPECT_EQ(title.pendingStart, 0);
    EXPECT_EQ(PlayMode, Mode::OnePlayer);
    EXPECT_EQ(Difficulty, Level::Normal);
}

// The fade takes sixteen updates; keys are not looked at until it is complete.
TEST(TitleUpdate, FadeInSixteenStepsThenTheMenu) {
    Recorder rec;
    Title_C title;
    title.Init();
    Keys({KEY_DOWN});
    for (int u = 1; u <= 16; ++u) {
        EXPECT_EQ(title.Update(), 0);
        EXPECT_EQ(title.fade, 16 * u);
        EXPECT_EQ(title.cursor, 0);
        Keys({});
        // Without the release in between, Down would merely be held, and an unmoved cursor would
        // prove nothing about the fade.
        Keys({KEY_DOWN});  // fresh every update
    }
    title.Update();
    // P is not down, so the cursor skips entry 1 and goes from 0 to 2.
    EXPECT_EQ(title.cursor, 2);
    EXPECT_EQ(title.fade, 256);
}

}  // namespace
