// The heads-up display over the match.
#include <gtest/gtest.h>

#include "FakeData.h"
#include "Recorder.h"
#include "match/Interface_C.h"
#include "base/MatchState.h"
#include "base/Assets.h"

namespace {

// Pictures and fonts are loaded before each test because the expected positions are measured with
// TextWidth. The recorder keeps draw calls as text lines in the order they were made.
class HudTest : public ::testing::Test {
protected:
    void SetUp() override { LoadFakeAssets(); }
    // Where a text centred on cx in font starts.
    static int Centred(Font font, const char* text, int cx) { return cx - TextWidth(font, "%s", text) / 2; }
    Recorder rec;
    Interface_C hud;
};

TEST_F(HudTest, TwoPlayerClockTruncatesSecondsAndTenths) {
    struct Case {
        double timeLeft;
        const char* shown;
    };
    // Digits past the first decimal are cut off, not rounded: 7.96 must show 7.9, where rounding
    // would give 8.0.
    const Case cases[] = {
        {60.0, "60.0秒"}, {7.96, "7.9秒"}, {0.09, "0.0秒"}, {0.0, "0.0秒"},
        {-1.0 / 59.99999999999999, "0.0秒"},  // the one frame below zero before it is clamped
        {10.0 - 1.0 / 60.0, "9.9秒"},
    };
    PlayMode = Mode::TwoPlayers;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        TimeLeft = c.timeLeft;
        // The recorder gathers lines across draws, so without this the count of three would fail
        // from the second case on.
        rec.Clear();
        hud.Draw();
        // An assertion that stops the test, since the next check indexes the list. The clock is
        // the middle line, between the two scores.
        ASSERT_EQ(rec.lines.size(), 3u);
        EXPECT_EQ(rec.lines[1], "text FontMedium " + std::to_string(Centred(FontMedium, c.shown, 400)) +
                                    " 15 " + c.shown + " 255 255 255");
    }
}

TEST_F(HudTest, TwoPlayerScoresAndNoLives) {
    PlayMode = Mode::TwoPlayers;
    ScoreP1 = 12345;
    ScoreP2 = 678;
    // Lives are set above zero so that the check for no life icons means something in this mode.
    LivesLeft = 3;
    TimeLeft = 30.0;
    hud.Draw();
    // Player one's score must end at x = 780, so its start depends on the measured width, while
    // player two's starts at a fixed 20.
    const int w1 = TextWidth(FontSmall, "%s", "12345点");
    EXPECT_EQ(rec.lines.size(), 3u);
    EXPECT_EQ(rec.lines[0], "text FontSmall 20 15 678点 255 255 255");
    EXPECT_EQ(rec.lines[2], "text FontSmall " + std::to_string(780 - w1) + " 15 12345点 255 255 255");
    EXPECT_EQ(rec.CountDraws("img life.png"), 0);
}

TEST_F(HudTest, OnePlayerLivesRunLeftwardsThenTheScoreRightAligned) {
    struct Case {
        int lives;
        std::vector<std::string> icons;
    };
    // Icons step left by 60 from x = 730, one per life; zero and negative counts draw none.
    const Case cases[] = {
        {3, {"img life.png 730 75 1", "img life.png 670 75 1", "img life.png 610 75 1"}},
        {1, {"img life.png 730 75 1"}},
        {0, {}},
        {-1, {}},
    };
    PlayMode = Mode::OnePlayer;
    ScoreP1 = 4294967295u;  // shown as signed, the way the score is formatted
    TimeLeft = 7.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lives);
        LivesLeft = c.lives;
        rec.Clear();
        hud.Draw();
        std::vector<std::string> expected = c.icons;
        expected.push_back("text FontSmall " + std::to_string(780 - TextWidth(FontSmall, "%s", "-1点")) +
                           " 15 -1点 255 255 255");
        // Comparing the whole list also proves the order, and that no clock is drawn although
        // TimeLeft is 7.5.
        EXPECT_EQ(rec.lines, expected);
    }
}

}  // namespace
