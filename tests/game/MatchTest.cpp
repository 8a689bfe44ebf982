// The match controller driven directly: phases, clock, blasts and the backdrop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FakeData.h"
#include "Recorder.h"
#include "match/GameMgr_C.h"
#include "base/MatchState.h"
#include "match/Player2_C.h"
#include "match/Player_C.h"
#include "objects/ObjectMgr_C.h"
#include "objects/Obj_mis_C.h"
#include "objects/Obj_wood_C.h"
#include "objects/Obj_zob_C.h"
#include "platform/Random.h"
#include "base/Input.h"

namespace {

class MatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadFakeAssets();
        FrameRate = 60.0;
        Keys({});
    }
    bool Played(const char* file) const {
        return std::find(rec.sounds.begin(), rec.sounds.end(), std::string("play ") + file) !=
               rec.sounds.end();
    }
    std::string Caption() const {
        for (const auto& d : rec.lines)
            if (d.rfind("rot ", 0) == 0) return d;
        return "";
    }
    Recorder rec;
    GameMgr_C match;
};

TEST_F(MatchTest, InitPerMode) {
    PlayMode = Mode::TwoPlayers;
    TimeLeft = 3.0;
    match.frameCount = 77;
    match.Init();
    EXPECT_EQ(match.player1->x, 305);
    EXPECT_EQ(match.player2->x, -140);
    EXPECT_EQ(TimeLeft, 60.0);
    EXPECT_EQ(match.phaseTimer, 180);
    EXPECT_EQ(match.frameCount, 77);  // the clouds carry on

    PlayMode = Mode::OnePlayer;
    TimeLeft = 3.0;
    ScoreP1 = ScoreP2 = 5;
    ComboCount = 9;
    MatchPhase = Phase::Finished;
    BlastTimerP1 = 40;
    match.Init();
    EXPECT_EQ(match.player1->x, 165);
    EXPECT_EQ(TimeLeft, 3.0);
    EXPECT_EQ(ScoreP1 + ScoreP2, 0u);
    EXPECT_EQ(ComboCount, 0);
    EXPECT_EQ(MatchPhase, Phase::Ready);
    EXPECT_EQ(BlastTimerP1, 40);  // a blast runs on into the next match
}

// Cue on the 131st update, play on the 181st; "ready_go.png" from the draw after the
// update that brings phaseTimer to 50.
TEST_F(MatchTest, ReadyCountdownPerVariant) {
    struct Case {
        Mode mode;
        Variant variant;
        const char* music;
        int captionX;
    };
    const Case cases[] = {{Mode::OnePlayer, Variant::Normal, "BGM_001.mp3", 300},
                          {Mode::TwoPlayers, Variant::Zorbles, "BGM_002.mp3", 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music);
        PlayMode = c.mode;
        match.Init();
        CreatureVariant = c.variant;
        rec.Clear();
        match.Draw();
        EXPECT_EQ(Caption(), "rot ready.png " + std::to_string(c.captionX) + " 300 1 0 1");
        int cueAt = 0, playAt = 0, goFrom = 0;
        for (int u = 1; u <= 185; ++u) {
            rec.Clear();
            match.Update();
            match.Draw();
            if (Played("ata_a30.mp3")) cueAt = u;
            if (std::find(rec.sounds.begin(), rec.sounds.end(), std::string("loop ") + c.music) !=
                rec.sounds.end()) {
                playAt = u;
                EXPECT_EQ(MatchPhase, Phase::Play);
                EXPECT_EQ(P1State, Stance::Ready);
                EXPECT_EQ(P2State, Stance::Ready);
            }
            if (!goFrom && Caption().find("ready_go.png") != std::string::npos) goFrom = u;
            if (u <= 180) {
                EXPECT_EQ(MatchPhase, Phase::Ready) << u;
            } else {
                EXPECT_EQ(Caption(), "") << u;
            }
        }
        EXPECT_EQ(cueAt, 131);
        EXPECT_EQ(playAt, 181);
        EXPECT_EQ(goFrom, 130);
    }
}

TEST_F(MatchTest, TwoPlayerClockRunsOneStepBelowZeroThenTheHoldThenTheEnd) {
    PlayMode = Mode::TwoPlayers;
    match.Init();
    MatchPhase = Phase::Play;
    P1State = P2State = Stance::Ready;
    TimeLeft = 0.02;
    match.Update();
    EXPECT_EQ(TimeLeft, 0.02 - 1.0 / 60.0);
    match.Update();
    EXPECT_LT(TimeLeft, 0.0);
    EXPECT_EQ(MatchPhase, Phase::Play);
    match.Update();
    EXPECT_EQ(TimeLeft, 0.0);
    EXPECT_EQ(MatchPhase, Phase::Finished);
    EXPECT_EQ(match.phaseTimer, 120);
    EXPECT_EQ(P1State, Stance::Inactive);
    EXPECT_EQ(P2State, Stance::Inactive);

    for (int u = 1; u <= 120; ++u) {
        P1State = Stance::Ready;  // held inactive on every frame of the hold
        ASSERT_EQ(match.Update(), 0) << u;
        EXPECT_EQ(P1State, Stance::Inactive);
    }
    BlastTimerP1 = BlastTimerP2 = 10;
    const int frames = match.frameCount;
    rec.Clear();
    EXPECT_EQ(match.Update(), 1);
    EXPECT_EQ(rec.sounds, (std::vector<std::string>{"stop BGM_001.mp3", "stop BGM_002.mp3",
                                                     "play ata_a24.mp3"}));
    // Nothing else moves on the update that ends the match.
    EXPECT_EQ(BlastTimerP1, 10);
    EXPECT_EQ(BlastTimerP2, 10);
    EXPECT_EQ(match.frameCount, frames);
    EXPECT_EQ(MatchPhase, Phase::Finished);
}

TEST_F(MatchTest, OnePlayerEndsWhenTheLivesAreOut) {
    struct Case {
        int lives;
        Phase phaseAfter;
    };
    const Case cases[] = {{1, Phase::Play}, {0, Phase::Finished}, {-1, Phase::Finished}};
    PlayMode = Mode::OnePlayer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lives);
        match.Init();
        MatchPhase = Phase::Play;
        LivesLeft = c.lives;
        TimeLeft = 5.0;
        match.Update();
        EXPECT_EQ(MatchPhase, c.phaseAfter);
        EXPECT_EQ(TimeLeft, 5.0);  // no clock for one player
    }
}

TEST_F(MatchTest, BlastTimersCountDownAndPlayerOnesDrivesTheOverlay) {
    struct Case {
        int timerP1;  // before the draw
        const char* overlay;
    };
    const Case cases[] = {{62, "cell bom_ani.png 0 0 0 1"}, {55, "cell bom_ani.png 0 0 0 1"},
                          {54, "cell bom_ani.png 1 0 0 1"}, {31, "cell bom_ani.png 3 0 0 1"},
                          {30, nullptr},                    {0, nullptr}};
    PlayMode = Mode::OnePlayer;
    match.Init();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timerP1);
        BlastTimerP1 = c.timerP1;
        BlastTimerP2 = 62;
        rec.Clear();
        match.Draw();
        if (c.overlay)
            EXPECT_EQ(rec.lines.back(), c.overlay);
        else
            EXPECT_EQ(rec.CountDraws("cell bom_ani.png"), 0);
    }
    BlastTimerP1 = 1;
    BlastTimerP2 = 0;
    match.Update();
    EXPECT_EQ(BlastTimerP1, 0);
    EXPECT_EQ(BlastTimerP2, 0);
}

// Later draws cover earlier ones. Back to front a player must see: the sky, the clouds
// lightening it, the cliffs, the falling objects, the swordsmen in front of them, the display,
// the caption, and a blast over everything.
TEST_F(MatchTest, EachLayerCoversTheOnesBehindIt) {
    struct Case {
        const char* name;
        Mode mode;
        Phase phase;
        std::vector<std::string> layers;  // the start of each layer's first line, back to front
    };
    const Case cases[] = {
        {"two players in play",
         Mode::TwoPlayers,
         Phase::Play,
         {"img back_01.png 0 0", "img back_cloud_left.png", "img back_cloud_right.png", "img cliff_01.png 527 449",
          "img cliff_01_2.png -93 449", "rot fall_wood.png", "cell player.png 0 305 150",
          "cell player_2.png 0 -140 150", "text FontSmall 20 15 0点", "cell bom_ani.png 2 0 0"}},
        {"one player finished",
         Mode::OnePlayer,
         Phase::Finished,
         {"img back_01.png 0 0", "img back_cloud_left.png", "img back_cloud_right.png", "img cliff_01.png 427 449",
          "rot fall_wood.png", "img player_missile.png 165 150", "text FontSmall", "rot moji_end.png 300 300",
          "cell bom_ani.png 2 0 0"}},
        {"one player ready",
         Mode::OnePlayer,
         Phase::Ready,
         {"img back_01.png 0 0", "img back_cloud_left.png", "img back_cloud_right.png", "img cliff_01.png 427 449",
          "rot fall_wood.png", "cell player.png", "text FontSmall", "rot ready.png 300 300", "cell bom_ani.png 2 0 0"}},
    };
    const std::vector<std::string> captions = {"rot ready.png", "rot ready_go.png", "rot moji_end.png"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayMode = c.mode;
        match.Init();
        MatchPhase = c.phase;
        P1State = P2State = c.phase == Phase::Play ? Stance::Ready : Stance::Inactive;
        match.objects->logs[0]->Launch(5, 400.0, 300.0);
        BlastTimerP1 = 40;
        rec.Clear();
        match.Draw();

        auto first = [&](const std::string& start) {
            for (std::size_t i = 0; i < rec.lines.size(); ++i)
                if (rec.lines[i].rfind(start, 0) == 0) return static_cast<int>(i);
            return -1;
        };
        int behind = -1;
        for (const std::string& layer : c.layers) {
            const int at = first(layer);
            EXPECT_GT(at, behind) << layer << " is missing or drawn under what should be behind it";
            behind = std::max(behind, at);
        }
        // Only the clouds are drawn lightening; the cliffs are not.
        auto blendBefore = [&](const std::string& layer) {
            std::string blend;
            for (int i = 0; i < first(layer); ++i)
                if (rec.lines[i].rfind("blend ", 0) == 0) blend = rec.lines[i];
            return blend;
        };
        EXPECT_EQ(blendBefore("img back_cloud_right.png"), "blend add 255");
        EXPECT_EQ(blendBefore("img cliff_01.png"), "blend none 255");
        // No caption but the phase's own.
        for (const std::string& caption : captions)
            if (std::find(c.layers.begin(), c.layers.end(), caption + " 300 300") == c.layers.end())
                EXPECT_EQ(rec.CountDraws(caption), 0) << caption;
    }
}

// The clouds sway in opposite directions; positions are truncated toward zero.
TEST_F(MatchTest, CloudPositions) {
    struct Case {
        int frameCount;
        int left, right;
    };
    const Case cases[] = {{0, -50, 50}, {315, -99, 99}, {942, 0, 0}, {628, -50, 50}, {100, -73, 73}};
    PlayMode = Mode::OnePlayer;
    match.Init();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameCount);
        match.frameCount = c.frameCount;
        rec.Clear();
        match.Draw();
        EXPECT_EQ(rec.lines[2], "img back_cloud_left.png " + std::to_string(c.left) + " 0 1");
        EXPECT_EQ(rec.lines[3], "img back_cloud_right.png " + std::to_string(c.right) + " 0 1");
    }
}

// The creature variant's cry is heard now and then, about once in two thousand updates, and
// restarts rather than overlaps; the normal game never hears it. Both games draw the same
// numbers, so the same objects fall whichever is played.
TEST_F(MatchTest, TheCryIsTheVariantsAloneAndChangesNothingThatFalls) {
    const int kUpdates = 20000;  // one player, nobody swinging: no life is lost
    struct Run {
        int cries = 0;
        std::vector<double> sky;  // where the live objects are, every hundredth update
    };
    auto play = [&](Variant variant) {
        Run run;
        plat::SeedRandom(7);
        PlayMode = Mode::OnePlayer;
        Difficulty = Level::Normal;
        match.Init();
        CreatureVariant = variant;
        for (int u = 1; u <= kUpdates; ++u) {
            rec.Clear();
            match.Update();
            if (Played("animal02.wav")) {
                ++run.cries;
                EXPECT_EQ(rec.sounds.front(), "stop animal02.wav") << u;
            }
            if (u % 100 != 0) continue;
            const ObjectMgr_C& pool = *match.objects;
            for (int i = 0; i < kSlotsPerKind; ++i) {
                if (pool.logs[i]->active == 1) run.sky.push_back(pool.logs[i]->y);
                if (pool.missiles[i]->active == 1) run.sky.push_back(-pool.missiles[i]->y);
                if (pool.zorbles[i]->active == 1) run.sky.push_back(10000 + pool.zorbles[i]->y);
            }
        }
        EXPECT_EQ(MatchPhase, Phase::Play);
        return run;
    };
    const Run normal = play(Variant::Normal);
    const Run zorbles = play(Variant::Zorbles);
    EXPECT_EQ(normal.cries, 0);
    EXPECT_GE(zorbles.cries, 3);
    EXPECT_LE(zorbles.cries, 25);
    EXPECT_GT(normal.sky.size(), 50u);
    EXPECT_TRUE(normal.sky == zorbles.sky);
}

// Player one runs before the pool and hears last frame's TargetInZone; player two runs after
// it and hears this frame's.
TEST_F(MatchTest, PlayerOneBeforeThePoolPlayerTwoAfterIt) {
    PlayMode = Mode::TwoPlayers;
    match.Init();
    TargetInZone = 1;
    match.objects->Update();  // an empty sky
    ASSERT_EQ(TargetInZone, 0) << "the pool works out TargetInZone";
    match.Init();
    MatchPhase = Phase::Play;
    P1State = P2State = Stance::Ready;
    TargetInZone = 1;  // as the previous frame left it
    Keys({KEY_RSHIFT, KEY_LSHIFT});
    match.Update();
    EXPECT_EQ(rec.sounds, (std::vector<std::string>{"stop crash17.wav", "play crash17.wav",
                                                     "stop swing06_e.wav", "play swing06_e.wav"}));
}

}  // namespace
