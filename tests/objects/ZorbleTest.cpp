// Zorbles: crawling while hammered, fragments and their points, the burst, the hard-mode
// penalty and drawing.
#include <cmath>

#include "ObjectsFixture.h"
#include "base/MatchState.h"
#include "platform/Random.h"

namespace {

using ZorbleTest = ObjectsTest;

int FlyingFragments(const Obj_zob_C& z) {
    int n = 0;
    for (const Fragment& f : z.fragments) n += f.active;
    return n;
}

int Count(const std::vector<std::string>& sounds, const std::string& prefix) {
    int n = 0;
    for (const std::string& s : sounds) n += s.rfind(prefix, 0) == 0;
    return n;
}

TEST_F(ZorbleTest, CrawlsWhileCutAndFallsFromTenWhenLeftAlone) {
    Obj_zob_C* zorble = SpawnZorble();
    PlaceFor(zorble, 200);
    P1Cuts();
    zorble->Update();
    EXPECT_EQ(zorble->y, 200.0);  // the first cut frame still falls at full speed
    EXPECT_EQ(zorble->beingCut, 1);
    EXPECT_EQ(zorble->speed, 10.0);
    zorble->Update();
    EXPECT_EQ(zorble->y, 200.5);  // 10 / 20
    EXPECT_EQ(zorble->speed, 10.0);

    FrameRate = 30;
    zorble->Update();
    EXPECT_EQ(zorble->y, 201.5);  // 10 × 2 / 20

    FrameRate = 60;
    NobodyCuts();
    zorble->Update();  // still crawling on this frame: the flag is from the last one
    EXPECT_EQ(zorble->y, 202.0);
    EXPECT_EQ(zorble->beingCut, 0);
    zorble->Update();
    EXPECT_EQ(zorble->y, 212.0);
    EXPECT_EQ(zorble->speed, 10.1);
}

// Odd cut frames throw nothing. On an even one the points are 15 × (1 + combo / 4) with the combo
// before its step, and the total loses its fraction: 15, then 15 + 18.75 = 33.75, kept as 33.
TEST_F(ZorbleTest, EverySecondCutFrameThrowsAFragmentScoredWithThePreviousCombo) {
    Obj_zob_C* zorble = SpawnZorble();
    PlaceFor(zorble, 200);
    P1Cuts();
    zorble->Update();
    EXPECT_EQ(zorble->cutCount, 1);
    EXPECT_EQ(FlyingFragments(*zorble), 0);
    EXPECT_EQ(ComboCount, 0);
    zorble->Update();
    EXPECT_EQ(FlyingFragments(*zorble), 1);
    EXPECT_EQ(ComboCount, 1);
    EXPECT_EQ(ScoreP1, 15u);  // combo 0: 15
    zorble->Update();
    zorble->Update();
    EXPECT_EQ(ComboCount, 2);
    EXPECT_EQ(ScoreP1, 33u);  // + 18.75, truncated on the sum
    EXPECT_EQ(ScoreP2, 0u);
}

// The start values spread around the body: x ± 10, y ± 50, vx ± 10 and vy ± 15, since Rand can
// return its upper bound. The angle is a whole number from 0 to 3.
TEST_F(ZorbleTest, FragmentDrawsAreXYVxVyAngle) {
    Obj_zob_C* zorble = SpawnZorble();
    zorble->x = 200;
    zorble->y = 300;
    // A seed whose five draws tell a wrong order apart.
    int r[5];
    const int ranges[5] = {20, 100, 20, 30, 314};
    SeedWhere([&] {
        for (int i = 0; i < 5; ++i) r[i] = plat::Rand(ranges[i]);
        // x and vx share a range, so their draws must differ; a y draw above 30 can't pass for a
        // vy draw, and an angle draw of at least 100 gives an angle other than 0. r keeps the
        // draws of the seed that was found, which SpawnFragment must then repeat.
        return r[0] != r[2] && r[1] > 30 && r[4] >= 100;
    });
    zorble->SpawnFragment();
    const Fragment& f = zorble->fragments[0];
    EXPECT_EQ(f.active, 1);
    EXPECT_EQ(f.x, 190.0 + r[0]);
    EXPECT_EQ(f.y, 250.0 + r[1]);
    EXPECT_EQ(f.vx, r[2] - 10.0);
    EXPECT_EQ(f.vy, r[3] - 15.0);
    EXPECT_EQ(f.angle, static_cast<double>(r[4] / 100));
    EXPECT_EQ(ScoreP1, 15u);
}

// A fragment's fields are active, x, y, vx, vy and angle. At 30 frames a second gravity doubles to
// 1.4 while the move does not: vy goes from -10 to -8.6, and the new vy is added to y, giving
// 191.4.
TEST_F(ZorbleTest, FragmentsMoveWholePixelsAndOnlyGravityFollowsTheFrameRate) {
    Obj_zob_C* zorble = SpawnZorble();
    zorble->y = 1000;
    Fragment& f = zorble->fragments[3];
    f = {1, 100, 200, 4, -10, 2};
    FrameRate = 30;
    zorble->Update();
    EXPECT_EQ(f.x, 104.0);
    EXPECT_EQ(f.vy, -10 + 0.7 * 2);
    EXPECT_EQ(f.y, 200 + (-10 + 0.7 * 2));
    f.y = 1199;
    f.vy = 2;
    zorble->Update();
    EXPECT_EQ(f.active, 0);
}

// The 50 even frames up to 100 step the combo, and the 10 multiples of ten play a push sound.
// Crawling half a pixel a frame, the zorble gets only from 150 to 200 in this time, so the cutting
// isn't interrupted.
TEST_F(ZorbleTest, BurstsOnCutFrame102NotOn101) {
    Obj_zob_C* zorble = SpawnZorble();
    PlaceFor(zorble, 150);
    P1Cuts();
    for (int i = 0; i < 101; ++i) zorble->Update();
    EXPECT_EQ(zorble->cutCount, 101);
    EXPECT_EQ(zorble->burst, 0);
    EXPECT_EQ(ComboCount, 50);
    EXPECT_EQ(Count(rec.sounds, "play push"), 10);
    EXPECT_EQ(Count(rec.sounds, "stop push"), 10);
    EXPECT_EQ(Count(rec.sounds, "play gun14"), 0);
    const std::uint32_t before = ScoreP1;
    // The burst scores only the fragments it starts itself, so the sum below needs the number
    // already flying, and at least one idle slot.
    const int flying = FlyingFragments(*zorble);
    ASSERT_LT(flying, 100);

    rec.Clear();
    // The burst sound is picked by the frame's first draw, ahead of the fragments' draws, so the
    // seed only has to suit that one.
    SeedWhere([] { return plat::Rand(1) == 1; });
    zorble->Update();
    EXPECT_EQ(zorble->burst, 1);
    EXPECT_EQ(zorble->beingCut, 0);
    EXPECT_EQ(zorble->cutCount, 102);
    EXPECT_EQ(zorble->fadeFrames, 1);
    EXPECT_EQ(FlyingFragments(*zorble), 100);
    EXPECT_EQ(ComboCount, 51);
    EXPECT_EQ(rec.sounds, (std::vector<std::string>{"stop gun14_a.wav#2", "play gun14_a.wav#2"}));
    // Every new fragment scores at combo 50: 13.5 × 15 = 202.5, truncated on each sum.
    EXPECT_EQ(ScoreP1, before + static_cast<std::uint32_t>(100 - flying) * 202u);
}

TEST_F(ZorbleTest, NothingHappensAfterTheBurst) {
    Obj_zob_C* zorble = SpawnZorble();
    PlaceFor(zorble, 150);
    P1Cuts();
    for (int i = 0; i < 102; ++i) zorble->Update();
    ASSERT_EQ(zorble->burst, 1);
    const std::uint32_t score = ScoreP1;
    const int combo = ComboCount;
    const double textX = zorble->textX, textY = zorble->textY;
    rec.Clear();
    int flying = FlyingFragments(*zorble);
    // The burst frame set fadeFrames to 1, so the first update here, with i = 0, makes it 2. The
    // swing stays on the whole time.
    for (int i = 0; zorble->y <= 487; ++i) {
        zorble->Update();
        EXPECT_EQ(zorble->cutCount, 102);
        EXPECT_EQ(zorble->fadeFrames, i + 2);
        EXPECT_LE(FlyingFragments(*zorble), flying) << "no new fragments";
        flying = FlyingFragments(*zorble);
    }
    EXPECT_EQ(ScoreP1, score);
    EXPECT_EQ(ComboCount, combo);
    EXPECT_TRUE(rec.sounds.empty());
    EXPECT_EQ(zorble->textX, textX);
    EXPECT_EQ(zorble->textY, textY);
}

TEST_F(ZorbleTest, WhenEveryFragmentIsFlyingAnEvenFrameStillStepsTheCombo) {
    Obj_zob_C* zorble = SpawnZorble();
    PlaceFor(zorble, 200);
    zorble->cutCount = 1;
    // With all 100 slots taken there is no place for a new fragment, and so no points and no
    // draws, yet the combo step doesn't depend on finding one.
    for (Fragment& f : zorble->fragments) f = {1, 0, 0, 0, 0, 0};
    P1Cuts();
    plat::SeedRandom(5);
    zorble->Update();
    EXPECT_EQ(zorble->cutCount, 2);
    EXPECT_EQ(ComboCount, 1);
    EXPECT_EQ(ScoreP1, 0u);
    // No draws were taken.
    const int next = plat::Rand(1000000);
    // The same seed must give next again as its first draw; a draw taken during the update would
    // have moved the sequence on.
    plat::SeedRandom(5);
    EXPECT_EQ(plat::Rand(1000000), next);
}

TEST_F(ZorbleTest, APauseKeepsTheCountAndCuttingResumesIt) {
    // Hard mode makes the last checks count, since only there can an uncut zorble cost a life.
    Difficulty = Level::Hard;
    Obj_zob_C* zorble = SpawnZorble();
    PlaceFor(zorble, 140);
    P1Cuts();
    for (int i = 0; i < 40; ++i) zorble->Update();
    EXPECT_EQ(zorble->cutCount, 40);
    EXPECT_EQ(ComboCount, 20);
    EXPECT_LE(FlyingFragments(*zorble), 20);  // the oldest may have fallen away
    NobodyCuts();
    for (int i = 0; i < 3; ++i) zorble->Update();
    EXPECT_EQ(zorble->cutCount, 40);
    EXPECT_EQ(zorble->beingCut, 0);
    ASSERT_LE(zorble->y, 487);
    P1Cuts();
    zorble->Update();
    EXPECT_EQ(zorble->cutCount, 41);
    EXPECT_EQ(zorble->speed, 10.0);
    NobodyCuts();
    while (zorble->active) zorble->Update();
    EXPECT_EQ(LivesLeft, 3) << "a zorble cut once is never penalised";
    EXPECT_EQ(zorble->penalised, 0);
}

// Fragment points aren't shared out: with swings of 3 and 5 frames both players get the full 15. A
// player with no swing frames gets nothing, whatever P1State says.
TEST_F(ZorbleTest, TwoPlayerFragmentsScoreForEverySwingingPlayer) {
    struct Case {
        int a, b;
        std::uint32_t p1, p2;
    } cases[] = {{3, 5, 15, 15}, {3, 0, 15, 0}, {0, 7, 0, 15}};
    for (const Case& c : cases) {
        pool.Init();
        PlayMode = Mode::TwoPlayers;
        ScoreP1 = ScoreP2 = 0;
        ComboCount = 0;
        Obj_zob_C* zorble = SpawnZorble();
        PlaceFor(zorble, 200);
        zorble->cutCount = 1;
        P1State = Stance::Rapid;
        P1SwingFrames = c.a;
        P2SwingFrames = c.b;
        zorble->Update();
        EXPECT_EQ(ScoreP1, c.p1);
        EXPECT_EQ(ScoreP2, c.p2);
    }
}

TEST_F(ZorbleTest, CutSoundsEveryTenthFrameFromTheFour) {
    const char* names[4] = {"push19.wav", "push20.wav", "push20_b.wav", "push21.wav"};
    for (int pick = 0; pick < 4; ++pick) {
        pool.Init();
        Obj_zob_C* zorble = SpawnZorble();
        PlaceFor(zorble, 200);
        zorble->cutCount = 9;
        P1Cuts();
        // Cut frame 10 is even: a fragment's five draws come first.
        SeedWhere([&] {
            // These draws come first only because the new zorble has idle fragment slots; with all
            // of them flying, the pick would be the first draw.
            for (int n : {20, 100, 20, 30, 314}) plat::Rand(n);
            return plat::Rand(3) == pick;
        });
        rec.Clear();
        zorble->Update();
        EXPECT_EQ(rec.sounds, (std::vector<std::string>{std::string("stop ") + names[pick],
                                                        std::string("play ") + names[pick]}));
    }
}

struct PenaltyCase {
    double y;
    Level difficulty;
    int cutCount;
    bool penalised;
};

// GoogleTest calls this to show a failing case. 17 digits tell neighbouring doubles apart; the
// default of six would print 735.8 for the first three rows.
void PrintTo(const PenaltyCase& c, std::ostream* os) {
    os->precision(17);
    *os << "y " << c.y << ", difficulty " << static_cast<int>(c.difficulty) << ", cut frames " << c.cutCount;
}

class ZorblePenaltyTest : public ObjectsTest, public ::testing::WithParamInterface<PenaltyCase> {};

TEST_P(ZorblePenaltyTest, HardModeCostsALifeOncePast735_8) {
    const PenaltyCase& c = GetParam();
    Difficulty = c.difficulty;
    ComboCount = 6;
    Obj_zob_C* zorble = SpawnZorble();
    zorble->cutCount = c.cutCount;
    zorble->speed = 0;  // the frame's fall leaves y where it is
    zorble->y = c.y;
    SeedWhere([] { return plat::Rand(1) == 0; });
    zorble->Update();
    EXPECT_EQ(zorble->penalised, c.penalised ? 1 : 0);
    EXPECT_EQ(LivesLeft, c.penalised ? 2 : 3);
    EXPECT_EQ(BlastTimerP1, c.penalised ? 62 : 0);
    EXPECT_EQ(BlastTimerP2, c.penalised ? 62 : 0);
    EXPECT_EQ(P1State, c.penalised ? Stance::Stunned : Stance::Ready);
    EXPECT_EQ(P2State, c.penalised ? Stance::Stunned : Stance::Ready);
    EXPECT_EQ(ComboCount, 6);
    if (c.penalised) {
        EXPECT_EQ(rec.sounds, (std::vector<std::string>{"stop bom32.wav", "play bom32.wav"}));
    }
    if (c.penalised) {
        // Once per zorble.
        for (int i = 0; i < 5; ++i) zorble->Update();
        // y is still past the limit on the five extra updates, so the penalised flag is what keeps
        // a second life from going.
        EXPECT_EQ(LivesLeft, 2);
    }
}

// The next double above the limit: the penalty needs y strictly greater, so the limit itself costs
// nothing and this value does.
const double kAbove = std::nextafter(735.8000000000001, 1000.0);

INSTANTIATE_TEST_SUITE_P(Table, ZorblePenaltyTest,
                         ::testing::Values(PenaltyCase{735.8, Level::Hard, 0, false},
                                           PenaltyCase{735.8000000000001, Level::Hard, 0, false},
                                           PenaltyCase{kAbove, Level::Hard, 0, true},
                                           PenaltyCase{900, Level::Hard, 0, true},
                                           PenaltyCase{900, Level::Normal, 0, false},
                                           PenaltyCase{900, Level::Hard, 1, false}));

// The zone flags depend on where the zorble is, not on whether it is whole, so a burst one still
// counts as a target while the swing leaves cutCount alone.
TEST_F(ZorbleTest, InZoneAndTargetStayAfterTheBurst) {
    Obj_zob_C* zorble = SpawnZorble();
    zorble->burst = 1;
    zorble->speed = 0;
    zorble->y = 300;
    P1Cuts();
    pool.Update();
    EXPECT_EQ(zorble->inZone, 1);
    EXPECT_EQ(TargetInZone, 1);
    EXPECT_EQ(zorble->cutCount, 0) << "a burst zorble is not cut";
}

TEST_F(ZorbleTest, DrawsBodyFragmentsAndTheNumberWhileCut) {
    LoadTinyImages();
    Obj_zob_C* zorble = SpawnZorble();
    zorble->x = 200;
    PlaceFor(zorble, 300.5);
    P1Cuts();
    zorble->Update();
    // Set after the update so that nothing moves it before the draw. Positions lose their fraction
    // towards zero: -3.7 is drawn at -3 and 300.5 at 300.
    zorble->fragments[2] = {1, -3.7, 50.2, 0, 0, 2};
    ComboCount = 14;
    rec.Clear();
    zorble->Draw();
    EXPECT_EQ(rec.draws, nlohmann::json::parse(R"([["rot","fall_zrb.png",200,300,1.0,0.0,true],
        ["rot","fall_zrb_mini.png",-3,50,1.0,2.0,true],
        ["text","FontMedium",100,300,"14連",[255,255,255]]])"));

    // Paused: no number.
    NobodyCuts();
    zorble->Update();
    rec.Clear();
    zorble->Draw();
    ASSERT_EQ(rec.draws.size(), 2u) << rec.draws;
}

TEST_F(ZorbleTest, AfterTheBurstTheNumberRisesAndFades) {
    LoadTinyImages();
    Obj_zob_C* zorble = SpawnZorble();
    PlaceFor(zorble, 190);
    zorble->x = 200;
    zorble->Update();  // the number's place follows the body: (100, 190)
    P1Cuts();
    zorble->cutCount = 101;
    zorble->Update();  // the burst frame: text from where it was, a pixel up, full strength
    ASSERT_EQ(zorble->burst, 1);
    // With the fragments gone and the body no longer drawn after a burst, the list holds only the
    // number and its blend calls.
    for (Fragment& f : zorble->fragments) f.active = 0;
    rec.Clear();
    zorble->Draw();
    const std::string text = std::to_string(ComboCount) + "連";
    EXPECT_EQ(rec.draws, nlohmann::json({{"blend", "alpha", 295},
                                          {"text", "FontMedium", 100, 189, text, {255, 255, 255}},
                                          {"blend", "none", 255}}));
    // Strength is 300 - 5 × fadeFrames and height 190 - fadeFrames: 295 and 189 at 1, 5 and 131 at
    // 59. At 60 the strength is 0 and nothing is drawn.
    zorble->fadeFrames = 59;
    rec.Clear();
    zorble->Draw();
    EXPECT_EQ(rec.draws[0], nlohmann::json({"blend", "alpha", 5}));
    EXPECT_EQ(rec.draws[1][3], 131);
    zorble->fadeFrames = 60;
    rec.Clear();
    zorble->Draw();
    EXPECT_TRUE(rec.draws.empty());
}

}  // namespace
