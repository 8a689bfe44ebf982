// The swordsmen driven directly: one update and one draw per frame, as the match does.
#include <gtest/gtest.h>

#include "FakeData.h"
#include "Recorder.h"
#include "base/MatchState.h"
#include "match/Player2_C.h"
#include "match/Player_C.h"
#include "base/Input.h"

namespace {

class SwordsmanTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadFakeAssets();
        PlayMode = Mode::OnePlayer;
        MatchPhase = Phase::Play;
        p1.Init();
        P1State = Stance::Ready;
    }
    // One match frame for player one: the keys, its update, then its draw.
    void Frame(const std::vector<int>& keys) {
        Keys(keys);
        p1.Update();
        rec.ClearDraws();
        p1.Draw();
    }
    Recorder rec;
    Player_C p1;
};

TEST_F(SwordsmanTest, SwingLastsElevenUpdatesWithTheBladeOutOnTheSeventhToTenth) {
    struct Row {
        int swingTimer, blade;
        Stance state;
        const char* drawn;
    };
    // Update 0 is the press; the key stays held (no fresh press) afterwards.
    const Row rows[] = {
        {0, 0, Stance::Swing, "cell player.png 1 165 150 1"},
        {1, 0, Stance::Swing, "cell player.png 1 165 150 1"},
        {2, 0, Stance::Swing, "cell player.png 1 165 150 1"},
        {3, 0, Stance::Swing, "cell player.png 2 165 150 1"},
        {4, 0, Stance::Swing, "cell player.png 2 165 150 1"},
        {5, 0, Stance::Swing, "cell player.png 2 165 150 1"},
        {6, 0, Stance::Swing, "cell player.png 3 165 150 1"},
        {7, 1, Stance::Swing, "cell player.png 3 165 150 1"},
        {8, 1, Stance::Swing, "cell player.png 3 165 150 1"},
        {9, 1, Stance::Swing, "cell player.png 3 165 150 1"},
        {10, 1, Stance::Swing, "cell player.png 3 165 150 1"},
        {11, 0, Stance::Ready, nullptr},
    };
    for (int u = 0; u < 12; ++u) {
        SCOPED_TRACE(u);
        Frame({KEY_Z});
        const Row& r = rows[u];
        EXPECT_EQ(P1State, r.state);
        EXPECT_EQ(P1BladeOut, r.blade);
        if (r.state == Stance::Swing) {
            EXPECT_EQ(p1.swingTimer, r.swingTimer);
            EXPECT_EQ(P1SwingFrames, u);
            ASSERT_EQ(rec.lines.size(), 1u);
            EXPECT_EQ(rec.lines[0], r.drawn);
        } else {
            EXPECT_EQ(P1SwingFrames, 11);  // cleared by the next update, in state 1
        }
    }
}

TEST_F(SwordsmanTest, SwingSoundDependsOnATargetInTheZone) {
    for (int target : {0, 1}) {
        SCOPED_TRACE(target);
        P1State = Stance::Ready;
        TargetInZone = target;
        rec.Clear();
        Frame({KEY_Z});
        const char* file = target ? "crash17.wav" : "swing06_e.wav";
        EXPECT_EQ(rec.sounds, (std::vector<std::string>{std::string("stop ") + file,
                                                         std::string("play ") + file}));
        Frame({});
    }
}

// A second fresh press during the swing starts rapid cutting, unless the swing ends on
// that very update.
TEST_F(SwordsmanTest, SecondPressDuringTheSwing) {
    struct Case {
        int pressOnUpdate;  // update of the swing (0 = the first press) of the second press
        Stance state;
        int blade;
    };
    const Case cases[] = {
        {1, Stance::Rapid, 0},   {6, Stance::Rapid, 0},  // blade not yet out
        {7, Stance::Rapid, 1},   {10, Stance::Rapid, 1},  // blade out, and it stays so
        {11, Stance::Ready, 0},  // swingTimer reaches 11 on this update: back to ready
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressOnUpdate);
        p1.Init();
        P1State = Stance::Ready;
        Keys({});
        Frame({KEY_Z});
        for (int u = 1; u < c.pressOnUpdate; ++u) Frame({});
        Keys({});  // let go between frames, so that the next press is fresh
        Frame({KEY_Z});
        EXPECT_EQ(P1State, c.state);
        EXPECT_EQ(P1BladeOut, c.blade);
        if (c.state == Stance::Rapid) {
            EXPECT_EQ(p1.pressCount, 2);
            EXPECT_EQ(p1.rapidTimer, 0);
            EXPECT_EQ(rec.lines[0], "cell player_renda.png 0 165 150 1");
        } else {
            // The same press is no longer fresh on the next update: no new swing.
            Frame({KEY_Z});
            EXPECT_EQ(P1State, Stance::Ready);
        }
    }
}

TEST_F(SwordsmanTest, RapidCuttingWithoutPressesLastsTwentyUpdatesAndTicksTwice) {
    Frame({KEY_Z});
    Frame({});
    Frame({KEY_Z});  // rapid cutting begins, rapidTimer 0
    ASSERT_EQ(P1State, Stance::Rapid);
    const int swingFramesAtStart = P1SwingFrames;
    std::vector<int> ticks;
    std::vector<int> cells;
    for (int u = 1; u <= 20; ++u) {
        rec.sounds.clear();
        Frame({});
        if (!rec.sounds.empty()) {
            EXPECT_EQ(rec.sounds, (std::vector<std::string>{"stop crash15.wav", "play crash15.wav"}));
            ticks.push_back(p1.rapidTimer);
        }
        if (u < 20) {
            EXPECT_EQ(P1State, Stance::Rapid) << u;
            EXPECT_EQ(P1SwingFrames, swingFramesAtStart + u);
            cells.push_back(rec.lines[0][22] - '0');  // "cell player_renda.png N ..."
        }
    }
    EXPECT_EQ(ticks, (std::vector<int>{10, 20}));
    EXPECT_EQ(P1State, Stance::Ready);
    EXPECT_EQ(p1.pressCount, 0);
    // The two rapid cells alternate every two frames.
    EXPECT_EQ(std::vector<int>(cells.begin(), cells.begin() + 8),
              (std::vector<int>{0, 1, 1, 0, 0, 1, 1, 0}));
}

TEST_F(SwordsmanTest, RapidPressesBankUpToFour) {
    Frame({KEY_Z});
    Frame({});
    Frame({KEY_Z});  // rapid, pressCount 2
    for (int i = 0; i < 5; ++i) {
        Frame({});
        Frame({KEY_Z});
    }
    EXPECT_EQ(p1.rapidTimer, 10);
    EXPECT_EQ(p1.pressCount, 3);  // capped at 4, then one taken at rapidTimer 10
    // Three banks left: 30 more updates without presses.
    for (int u = 0; u < 29; ++u) Frame({});
    EXPECT_EQ(P1State, Stance::Rapid);
    Frame({});
    EXPECT_EQ(P1State, Stance::Ready);
}

TEST_F(SwordsmanTest, StunHoldsUntilTheBlastTimerIsBelowOneAndIgnoresPresses) {
    Frame({KEY_Z});
    for (int u = 0; u < 8; ++u) Frame({});
    ASSERT_EQ(P1BladeOut, 1);
    P1State = Stance::Stunned;  // a blast
    BlastTimerP1 = 2;
    Frame({KEY_Z});
    EXPECT_EQ(P1State, Stance::Stunned);
    EXPECT_EQ(P1BladeOut, 0);
    EXPECT_EQ(P1SwingFrames, 0);
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"img player_missile.png 165 150 1"}));
    BlastTimerP1 = 1;
    Frame({});
    EXPECT_EQ(P1State, Stance::Stunned);
    BlastTimerP1 = 0;
    Frame({KEY_Z});
    EXPECT_EQ(P1State, Stance::Ready);  // the press during the stun is not remembered
    Frame({KEY_Z});
    EXPECT_EQ(P1State, Stance::Ready);
}

TEST_F(SwordsmanTest, InactivePressesAreIgnored) {
    P1State = Stance::Inactive;
    Frame({KEY_Z});
    EXPECT_EQ(P1State, Stance::Inactive);
    P1State = Stance::Ready;
    Frame({KEY_Z});
    EXPECT_EQ(P1State, Stance::Ready);
}

// Which key swings which swordsman in which mode.
TEST(SwordsmanKeys, EachPlayerHasHisKeyPerMode) {
    struct Case {
        Mode mode;
        int key;
        bool p1Swings, p2Swings;
    };
    const Case cases[] = {
        {Mode::OnePlayer, KEY_Z, true, false},
        {Mode::OnePlayer, KEY_RSHIFT, false, false},
        {Mode::OnePlayer, KEY_LSHIFT, false, true},  // player two is not run in one-player mode
        {Mode::TwoPlayers, KEY_Z, false, false},
        {Mode::TwoPlayers, KEY_RSHIFT, true, false},
        {Mode::TwoPlayers, KEY_LSHIFT, false, true},
    };
    Player_C p1;
    Player2_C p2;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(c.mode) << " key " << c.key);
        PlayMode = c.mode;
        p1.Init();
        p2.Init();
        P1State = P2State = Stance::Ready;
        Keys({});
        Keys({c.key});
        p1.Update();
        p2.Update();
        EXPECT_EQ(P1State == Stance::Swing, c.p1Swings);
        EXPECT_EQ(P2State == Stance::Swing, c.p2Swings);
    }
}

TEST(SwordsmanInit, LivesPositionsAndWhatIsKept) {
    Player_C p1;
    Player2_C p2;
    p1.idleCell = 4;
    p1.swingTimer = 7;
    P1State = P2State = Stance::Rapid;
    P1BladeOut = P2BladeOut = 1;
    P1SwingFrames = P2SwingFrames = 9;
    Difficulty = Level::Hard;
    p1.Init();
    p2.Init();
    EXPECT_EQ(LivesLeft, 1);
    EXPECT_EQ(P1State, Stance::Inactive);
    EXPECT_EQ(P2State, Stance::Inactive);
    EXPECT_EQ(P1BladeOut + P2BladeOut + P1SwingFrames + P2SwingFrames, 0);
    EXPECT_EQ(p1.idleCell, 4);
    EXPECT_EQ(p1.swingTimer, 7);
    EXPECT_EQ(p1.x, 165);
    EXPECT_EQ(p1.y, 150);
    EXPECT_EQ(p2.x, -140);
    EXPECT_EQ(p2.y, 150);
    Difficulty = Level::Normal;
    p1.Init();
    EXPECT_EQ(LivesLeft, 3);
}

TEST(SwordsmanDraw, IdlePoseAlternatesEveryTwelveFrames) {
    LoadFakeAssets();
    Recorder rec;
    Player2_C p2;
    PlayMode = Mode::TwoPlayers;
    MatchPhase = Phase::Ready;
    p2.Init();
    std::vector<int> cells;
    for (int f = 0; f < 50; ++f) {
        rec.ClearDraws();
        p2.Draw();
        ASSERT_EQ(rec.lines.size(), 1u);
        cells.push_back(rec.lines[0] == "cell player_2.png 4 -140 150 1" ? 4 : 0);
        p2.Update();
    }
    for (int f = 0; f < 50; ++f) EXPECT_EQ(cells[f], (f / 12) % 2 ? 4 : 0) << f;
}

// The finished hold: one player lies stunned, two players freeze in their idle pose.
TEST(SwordsmanDraw, FinishedPosePerMode) {
    LoadFakeAssets();
    Recorder rec;
    Player_C p1;
    Player2_C p2;
    p1.Init();
    p2.Init();
    p1.idleCell = 4;
    p2.idleCell = 4;
    MatchPhase = Phase::Finished;
    P1State = P2State = Stance::Inactive;
    p1.idleTimer = p2.idleTimer = 24;  // would pick cell 0 if the pose were still updated

    PlayMode = Mode::OnePlayer;
    p1.Draw();
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"img player_missile.png 165 150 1"}));

    rec.Clear();
    PlayMode = Mode::TwoPlayers;
    p1.Draw();
    p2.Draw();
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"cell player.png 4 165 150 1",
                                                   "cell player_2.png 4 -140 150 1"}));
}

TEST(SwordsmanDraw, PlayerTwoUsesHisOwnVariablesAndPictures) {
    LoadFakeAssets();
    Recorder rec;
    Player2_C p2;
    PlayMode = Mode::TwoPlayers;
    MatchPhase = Phase::Play;
    p2.Init();
    P2State = Stance::Ready;
    P1State = Stance::Ready;
    Keys({KEY_LSHIFT});
    p2.Update();
    p2.Draw();
    EXPECT_EQ(P2State, Stance::Swing);
    EXPECT_EQ(P1State, Stance::Ready);
    for (int u = 0; u < 7; ++u) {
        Keys({});
        p2.Update();
        p2.Draw();
    }
    EXPECT_EQ(P2BladeOut, 1);
    EXPECT_EQ(P2SwingFrames, 7);
    EXPECT_EQ(P1BladeOut + P1SwingFrames, 0);
    Keys({KEY_LSHIFT});
    p2.Update();
    rec.ClearDraws();
    p2.Draw();
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"cell player_renda_2.png 0 -140 150 1"}));
    P2State = Stance::Stunned;
    BlastTimerP2 = 5;
    BlastTimerP1 = 0;
    p2.Update();
    EXPECT_EQ(P2State, Stance::Stunned);  // ends on his own blast timer only
    rec.ClearDraws();
    p2.Draw();
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"img player_missile_2.png -140 150 1"}));
}

}  // namespace
