// The result screen driven directly; scores too high to reach by play are set by hand.
#include <gtest/gtest.h>

#include "FakeData.h"
#include "Recorder.h"
#include "base/MatchState.h"
#include "result/Result_C.h"
#include "base/Assets.h"
#include "base/Input.h"

namespace {

constexpr int KEY_SPACE = 0x39;

// Each test gets a new fixture and so a new Result_C; flags that survive Init, such as
// bonusDismissed, do not carry over between tests. Building rec sets g_callLog, so calls are
// captured from the start. Scores, mode and variant are globals, so SetUp puts them back to a
// normal one-player match below the bonus threshold.
class ResultTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadFakeAssets();
        PlayMode = Mode::OnePlayer;
        CreatureVariant = Variant::Normal;
        ScoreP1 = 1000;
        ScoreP2 = 0;
        Keys({});
        result.Init();
    }
    // Frames (update and draw) with no key down until frameCount is n.
    void RunTo(int n) {
        Keys({});
        // Runs nothing when frame n is already reached. Each update moves frameCount on by one, so
        // after RunTo(79) the next Press is frame 80.
        while (result.frameCount < n) {
            EXPECT_EQ(result.Update(), 0);
            result.Draw();
        }
    }
    // One update with exactly these keys freshly down, then its draw; returns the code.
    int Press(const std::vector<int>& keys) {
        // A key is fresh only if it was up in the sample before, so an empty sample comes first.
        // Without it, the same key in two presses running would count as held.
        Keys({});
        Keys(keys);
        rec.Clear();
        const int code = result.Update();
        result.Draw();
        return code;
    }
    bool MessageShown() const { return rec.CountDraws("img result_mess.png 132 140 1") == 1; }
    // Centring is done with integer division: a text 40 wide around 400 starts at 400 - 40 / 2 =
    // 380. The text goes through "%s" so that a percent sign in it is not read as a format.
    static std::string CentredText(Font font, int cx, int y, const char* text, Rgb c) {
        return "text " + std::string(FontName(font)) + " " +
               std::to_string(cx - TextWidth(font, "%s", text) / 2) + " " + std::to_string(y) + " " +
               text + " " + std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
    }
    Recorder rec;
    Result_C result;
};

// Update returns 0 to stay, 1 to retry and 2 to go to the title. Choice 0 is retry; Up and Down
// both switch between the two entries, so Up twice is back at retry.
TEST_F(ResultTest, ConfirmSequences) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> presses;  // one update each, from frame 80
        int code;                                         // of the last update
        std::vector<std::string> lastSounds;
    };
    const std::vector<std::string> confirm = {"stop wood06.wav", "play wood06.wav"};
    const std::vector<std::string> move = {"stop buble04.wav", "play buble04.wav"};
    // A move is handled before the confirm in the same update, so its two sounds come first and
    // the returned code follows the new choice.
    std::vector<std::string> moveConfirm = move;
    moveConfirm.insert(moveConfirm.end(), confirm.begin(), confirm.end());
    const Case cases[] = {
        {"Z retries", {{KEY_Z}}, 1, confirm},
        {"Down Z goes to the title", {{KEY_DOWN}, {KEY_Z}}, 2, confirm},
        {"Up Up Z retries", {{KEY_UP}, {KEY_UP}, {KEY_Z}}, 1, confirm},
        {"Up with Z confirms the new choice", {{KEY_UP, KEY_Z}}, 2, moveConfirm},
        {"Down with Z confirms the new choice", {{KEY_DOWN, KEY_Z}}, 2, moveConfirm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        result.Init();
        // Frame 80 is the first to take input, so the first press of a case must land there.
        RunTo(79);
        int code = -1;
        for (const auto& keys : c.presses) code = Press(keys);
        EXPECT_EQ(code, c.code);
        // Press clears the recorder, so these are the sounds of the last press alone.
        EXPECT_EQ(rec.sounds, c.lastSounds);
    }
}

// Both keys are acted on in one update: the two moves cancel out, but each plays its own stop and
// play pair.
TEST_F(ResultTest, UpAndDownTogetherLeaveTheChoiceAndSoundTwice) {
    RunTo(79);
    EXPECT_EQ(Press({KEY_UP, KEY_DOWN}), 0);
    EXPECT_EQ(result.choice, 0);
    EXPECT_EQ(rec.sounds, (std::vector<std::string>{"stop buble04.wav", "play buble04.wav",
                                                     "stop buble04.wav", "play buble04.wav"}));
}

TEST_F(ResultTest, PressesBeforeFrameEightyAreNotRemembered) {
    RunTo(78);
    Press({KEY_DOWN, KEY_Z});  // frame 79
    EXPECT_EQ(result.choice, 0);
    // The prefix covers the retry, title and message pictures alike, so none of them is drawn on
    // frame 79.
    EXPECT_EQ(rec.CountDraws("img result_"), 0);
    // Still held on frame 80: not fresh any more.
    Keys({KEY_DOWN, KEY_Z});
    rec.Clear();
    // The keys were sampled down twice running with no release between, which Press would have
    // added. The update therefore sees them held, not fresh, and the choice stays on retry.
    EXPECT_EQ(result.Update(), 0);
    result.Draw();
    EXPECT_EQ(result.frameCount, 80);
    EXPECT_EQ(result.choice, 0);
    EXPECT_TRUE(rec.sounds.empty());
    EXPECT_EQ(rec.CountDraws("img result_retry.png 0 400 1"), 1);
}

// Only a score above 150000 after a normal match brings the message.
TEST_F(ResultTest, BonusThreshold) {
    struct Case {
        std::uint32_t score;
        Mode mode;
        bool shown;
    };
    const Case cases[] = {{150000, Mode::OnePlayer, false},
                          {150001, Mode::OnePlayer, true},
                          {150001, Mode::TwoPlayers, true}};
    // Lives outside the loop because the sound flag survives Init: the 150001 one-player case
    // plays the sound, and the two-player case after it must stay silent.
    bool soundPlayed = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.score << " mode " << static_cast<int>(c.mode));
        ScoreP1 = c.score;
        ScoreP2 = 999999;  // the bonus looks at player one's score only
        PlayMode = c.mode;
        result.Init();
        RunTo(79);
        EXPECT_EQ(Press({KEY_Z}), c.shown ? 0 : 1);  // Z is held back while the message waits
        // Z has already confirmed on this screen, so there is no message to wait for.
        if (!c.shown) continue;
        // The two presses with no key are frames 120 and 121, either side of the message's first
        // appearance.
        RunTo(119);
        Press({});
        EXPECT_FALSE(MessageShown());  // frame 120
        Press({});
        EXPECT_TRUE(MessageShown());  // frame 121
        // Its sound plays once per run, however many screens show the message.
        EXPECT_EQ(rec.sounds, soundPlayed ? std::vector<std::string>{}
                                          : std::vector<std::string>{"play open05.wav"});
        soundPlayed = true;
        Press({});
        EXPECT_TRUE(MessageShown());
        EXPECT_TRUE(rec.sounds.empty());  // once per run
    }
}

TEST_F(ResultTest, FirstZAfterFrame240OnlyDismisses) {
    ScoreP1 = 200000;
    // The next two presses are frames 240 and 241. A fresh key dismisses only from 241 on, and the
    // Z that does so is used up: it returns 0 and plays no confirm sound. The Z after it confirms
    // as usual.
    RunTo(239);
    EXPECT_EQ(Press({KEY_SPACE}), 0);  // frame 240: too early to dismiss
    EXPECT_EQ(result.bonusDismissed, 0);
    EXPECT_EQ(Press({KEY_Z}), 0);  // frame 241: dismisses, confirms nothing
    EXPECT_EQ(result.bonusDismissed, 1);
    EXPECT_FALSE(MessageShown());
    EXPECT_TRUE(rec.sounds.empty());
    EXPECT_EQ(Press({KEY_Z}), 1);
}

TEST_F(ResultTest, AnyKeyDismissesAndTheFlagsLastAcrossScreens) {
    ScoreP1 = 300000;
    // The press lands on frame 241. The message has been up since frame 121, so its sound flag is
    // already set.
    RunTo(240);
    Press({KEY_SPACE});
    EXPECT_EQ(result.bonusDismissed, 1);
    EXPECT_EQ(result.bonusSoundPlayed, 1);

    result.Init();  // the next result screen of the run
    EXPECT_EQ(result.bonusDismissed, 1);
    // Frame 121 is where the message would first appear; with the flag kept through Init it stays
    // away, and Z confirms at once.
    RunTo(121);
    rec.Clear();
    result.Draw();
    EXPECT_FALSE(MessageShown());
    EXPECT_TRUE(rec.sounds.empty());
    EXPECT_EQ(Press({KEY_Z}), 1);
}

// In this variant the wait and the dismissal work as for a bonus, but nothing is drawn or played.
// The dismissed flag is set all the same, which uses up the message for later normal matches too.
TEST_F(ResultTest, CreatureVariantNeverShowsTheMessageButStillDismissesIt) {
    CreatureVariant = Variant::Zorbles;
    ScoreP1 = 300000;
    RunTo(79);
    EXPECT_EQ(Press({KEY_Z}), 0);  // blocked while the flag is clear
    RunTo(130);
    // Frame 131, well past 121, when a normal match would show the message.
    Press({});
    EXPECT_FALSE(MessageShown());
    EXPECT_TRUE(rec.sounds.empty());
    RunTo(240);
    Press({KEY_SPACE});
    EXPECT_EQ(result.bonusDismissed, 1);
    EXPECT_EQ(result.bonusSoundPlayed, 0);

    // A later normal match of the run never shows it either.
    CreatureVariant = Variant::Normal;
    result.Init();
    RunTo(130);
    Press({});
    EXPECT_FALSE(MessageShown());
    EXPECT_TRUE(rec.sounds.empty());
}

// A score of 10 is far below the threshold, so the dismissal at frame 241 does not depend on the
// score in this variant.
TEST_F(ResultTest, CreatureVariantWithALowScoreStillSetsTheFlag) {
    CreatureVariant = Variant::Zorbles;
    ScoreP1 = 10;
    RunTo(79);
    EXPECT_EQ(Press({KEY_DOWN}), 0);
    RunTo(240);
    EXPECT_EQ(Press({KEY_UP}), 0);
    EXPECT_EQ(result.bonusDismissed, 1);
}

// The update that leaves the screen does not step the timer: frame 101 returns 1 and the count
// stays at 100.
TEST_F(ResultTest, CloudTimerCountsOnlyUpdatesThatStay) {
    RunTo(100);
    EXPECT_EQ(result.cloudTimer, 100);
    EXPECT_EQ(Press({KEY_Z}), 1);
    EXPECT_EQ(result.cloudTimer, 100);
}

TEST_F(ResultTest, OnePlayerPicture) {
    ScoreP1 = 4321;
    result.Draw();  // frame 0, as drawn in the pass that enters the screen
    // The order matters, as later draws cover earlier ones. Each blend change is followed by a
    // return to "none 255" so that it does not leak into the next pictures.
    const std::vector<std::string> base = {
        "img back_01.png 0 0 1",
        "blend add 255",
        "img back_cloud_left.png -50 0 1",
        "img back_cloud_right.png 50 0 1",
        "blend none 255",
        "img cliff_01.png 427 449 1",
        "cell player.png 0 165 150 1",
        "blend alpha 115",
        "box 17 21 778 580 0 0 0 1",
        "blend none 255",
        CentredText(FontLarge, 400, 95, "結果", kWhite),
    };
    EXPECT_EQ(rec.lines, base);

    // RunTo draws too, so the recorder is cleared and one picture drawn again. Frame 40 is the
    // last without the score, which joins as one more entry on frame 41.
    RunTo(40);
    rec.Clear();
    result.Draw();
    EXPECT_EQ(rec.lines.size(), base.size());
    EXPECT_EQ(rec.lines[6], "cell player.png 4 165 150 1");  // (40 / 12) mod 2 = 1

    RunTo(41);
    rec.Clear();
    result.Draw();
    ASSERT_EQ(rec.lines.size(), base.size() + 1);
    EXPECT_EQ(rec.lines.back(), CentredText(FontMedium, 400, 255, "4321点", kWhite));

    RunTo(80);
    // The chosen entry's picture is drawn last; 4321 points bring no message to cover it or hold
    // back the input.
    Press({KEY_DOWN});
    EXPECT_EQ(rec.lines.back(), "img result_title.png 0 400 1");
}

// Player one stands on the right, so a higher ScoreP1 gives the verdict for the right. Frame 41 is
// the first with scores and verdict, and too early for the bonus message, even at 3000000000
// points.
TEST_F(ResultTest, TwoPlayerVerdict) {
    struct Case {
        std::uint32_t p1, p2;
        const char* verdict;
        Rgb colour;
    };
    const Case cases[] = {
        {500, 400, "勝者:右", {255, 0, 0}},
        {400, 500, "勝者:左", {255, 0, 0}},
        {700, 700, "引き分け", {255, 255, 0}},
        {3000000000u, 5, "勝者:右", {255, 0, 0}},  // compared unsigned
    };
    PlayMode = Mode::TwoPlayers;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verdict);
        ScoreP1 = c.p1;
        ScoreP2 = c.p2;
        result.Init();
        RunTo(41);
        rec.Clear();
        result.Draw();
        // Five background entries, four for the cliffs and players, three for the dimmed box, then
        // four texts: 5 + 4 + 3 + 4 = 16, so the texts start at index 12.
        ASSERT_EQ(rec.lines.size(), 16u);
        EXPECT_EQ(std::vector<std::string>(rec.lines.begin() + 5, rec.lines.begin() + 9),
                  (std::vector<std::string>{
                      "img cliff_01.png 527 449 1", "cell player.png 4 305 150 1",
                      "img cliff_01_2.png -113 449 1", "cell player_2.png 4 -140 150 1"}));
        EXPECT_EQ(rec.lines[12], CentredText(FontLarge, 400, 65, "結果", kWhite));
        char s1[32], s2[32];
        // The score is printed as signed though compared unsigned: 3000000000 shows as -1294967296
        // and still wins.
        std::snprintf(s1, sizeof s1, "%d点", static_cast<int>(c.p1));
        std::snprintf(s2, sizeof s2, "%d点", static_cast<int>(c.p2));
        EXPECT_EQ(rec.lines[13], CentredText(FontSmall, 600, 185, s1, kWhite));
        EXPECT_EQ(rec.lines[14], CentredText(FontSmall, 200, 185, s2, kWhite));
        EXPECT_EQ(rec.lines[15], CentredText(FontMedium, 400, 265, c.verdict, c.colour));
    }
}

}  // namespace
