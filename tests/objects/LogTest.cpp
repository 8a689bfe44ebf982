// Logs: the one cut, its tier and points, two-player attribution, the halves, the miss
// rules and the drawing.
#include "ObjectsFixture.h"
#include "base/MatchState.h"
#include "platform/Random.h"
#include "base/Assets.h"

namespace {

using LogTest = ObjectsTest;

// A one-player cut at a height, first of a combo: the tier, the points and the sound.
struct TierCase {
    double y;
    // The first cut of a combo has base (1 × 0.25 + 1) × 100 = 125. Tier 3 takes it × 1.5 = 187.5,
    // tier 2 × 1, tier 1 × 0.75 = 93.75, and tier 0 × 1 again, so the lowest tier pays more than
    // tier 1.
    int tier;
    std::uint32_t points;  // base 125 × the tier's factor, truncated
    const char* sound;
};

void PrintTo(const TierCase& c, std::ostream* os) { *os << "cut at y " << c.y; }

class TierTest : public ObjectsTest, public ::testing::WithParamInterface<TierCase> {};

TEST_P(TierTest, HeightDecidesTierPointsAndSound) {
    const TierCase& c = GetParam();
    Obj_wood_C* log = SpawnLog();
    PlaceFor(log, c.y);
    P1Cuts();
    log->Update();
    ASSERT_EQ(log->cut, 1);
    // Update moves the log before it judges the cut, so the height that counts is the one after
    // the move; PlaceFor allows for that.
    EXPECT_EQ(log->flashY, c.y);
    EXPECT_EQ(log->tier, c.tier);
    EXPECT_EQ(ComboCount, 1);
    EXPECT_EQ(ScoreP1, c.points);
    EXPECT_EQ(ScoreP2, 0u);
    ASSERT_EQ(rec.sounds.size(), 2u);
    EXPECT_EQ(rec.sounds[0], std::string("stop ") + c.sound);
    EXPECT_EQ(rec.sounds[1], std::string("play ") + c.sound);
}

// The rows sit on both sides of each border, measured from 311, the middle of 135 to 487: up to 58
// away is tier 3 (253 and 369), 59 to 116 is tier 2 (252, 195), 117 to 174.5 is tier 1 (194,
// 136.5), and from 175 on it is tier 0 (136, 486).
INSTANTIATE_TEST_SUITE_P(
    Table, TierTest,
    ::testing::Values(TierCase{311, 3, 187, "bosu03.wav"}, TierCase{253, 3, 187, "bosu03.wav"},
                      TierCase{369, 3, 187, "bosu03.wav"}, TierCase{252, 2, 125, "bosu04.wav"},
                      TierCase{370.5, 2, 125, "bosu04.wav"}, TierCase{195, 2, 125, "bosu04.wav"},
                      TierCase{194, 1, 93, "bosu05.wav#2"}, TierCase{136.5, 1, 93, "bosu05.wav#2"},
                      TierCase{136, 0, 125, "bosu05.wav"}, TierCase{135, 0, 125, "bosu05.wav"},
                      TierCase{486, 0, 125, "bosu05.wav"}, TierCase{487, 0, 125, "bosu05.wav"}));

TEST_F(LogTest, OnlyInsideTheZoneAndOnlyWhileSomeoneCuts) {
    // A swing cuts only with the blade out, a rapid stance cuts without it, and the other stances
    // do not cut even with it. The first two heights lie 0.1 outside the zone, whose edges 135 and
    // 487 still cut.
    struct Case {
        double y;
        Stance p1State;
        int p1Blade;
        Stance p2State;
        int p2Blade;
        bool cut;
    } cases[] = {
        {134.9, Stance::Rapid, 0, Stance::Inactive, 0, false},
        {487.1, Stance::Rapid, 0, Stance::Inactive, 0, false},
        {300, Stance::Swing, 0, Stance::Inactive, 0, false},
        {300, Stance::Swing, 1, Stance::Inactive, 0, true},
        {300, Stance::Rapid, 0, Stance::Inactive, 0, true},
        {300, Stance::Ready, 1, Stance::Inactive, 0, false},
        {300, Stance::Stunned, 1, Stance::Inactive, 0, false},
        {300, Stance{3}, 1, Stance::Inactive, 0, false},  // a state no swordsman takes
        {300, Stance::Ready, 0, Stance::Swing, 1, true}, {300, Stance::Ready, 0, Stance::Rapid, 0, true},
        {300, Stance::Ready, 0, Stance::Swing, 0, false},
    };
    for (const Case& c : cases) {
        pool.Init();
        Obj_wood_C* log = SpawnLog();
        PlaceFor(log, c.y);
        P1State = c.p1State;
        P1BladeOut = c.p1Blade;
        P2State = c.p2State;
        P2BladeOut = c.p2Blade;
        log->Update();
        EXPECT_EQ(log->cut, c.cut ? 1 : 0) << c.y << " " << static_cast<int>(c.p1State) << c.p1Blade
                                           << static_cast<int>(c.p2State) << c.p2Blade;
    }
}

TEST_F(LogTest, CutOnlyOnceAndTheComboRaisesThePoints) {
    ComboCount = 3;
    ScoreP1 = 10;
    Obj_wood_C* log = SpawnLog();
    PlaceFor(log, 311);
    P1Cuts();
    log->Update();
    // Combo 4: base (4 × 0.25 + 1) × 100 = 200, × 1.5.
    EXPECT_EQ(ComboCount, 4);
    EXPECT_EQ(ScoreP1, 310u);
    EXPECT_EQ(log->speed, 10.0);
    rec.Clear();
    // Player one goes on cutting through these frames, so only the log's own cut flag keeps it
    // from scoring again.
    for (int i = 0; i < 5; ++i) log->Update();
    EXPECT_EQ(ComboCount, 4);
    EXPECT_EQ(ScoreP1, 310u);
    EXPECT_TRUE(rec.sounds.empty());
    // The frame of the cut already counts as one, and five more follow.
    EXPECT_EQ(log->framesSinceCut, 6);
}

TEST_F(LogTest, FractionsAreDroppedAtEachAward) {
    // Two tier-1 cuts from combo 0: 93.75 → 93, then 112.5 → 112; never 206.
    for (int i = 0; i < 2; ++i) {
        Obj_wood_C* log = SpawnLog();
        PlaceFor(log, 136.5);
        P1Cuts();
        log->Update();
        log->y = 900;
    }
    // The second cut is combo 2: (2 × 0.25 + 1) × 100 = 150, × 0.75 = 112.5. With the fractions
    // kept the sum would be 206.25.
    EXPECT_EQ(ScoreP1, 205u);
}

struct ShareCase {
    // The players' swing counts; p1 and p2 below are the points each gains, not the final scores.
    int a, b;  // P1SwingFrames, P2SwingFrames
    double y;
    std::uint32_t p1, p2;
};

void PrintTo(const ShareCase& c, std::ostream* os) {
    *os << "swings " << c.a << "/" << c.b << ", y " << c.y;
}

class ShareTest : public ObjectsTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(ShareTest, LongerSwingTakesItAndATieShares) {
    const ShareCase& c = GetParam();
    PlayMode = Mode::TwoPlayers;
    // Different starting scores show that points are added to what is there and go to the right
    // player.
    ScoreP1 = 1000;
    ScoreP2 = 2000;
    Obj_wood_C* log = SpawnLog();
    PlaceFor(log, c.y);
    // Both blades in; only the swing counts decide.
    P1State = Stance::Rapid;
    P2State = Stance::Swing;
    P2BladeOut = 1;
    P1SwingFrames = c.a;
    P2SwingFrames = c.b;
    log->Update();
    EXPECT_EQ(ScoreP1, 1000 + c.p1);
    EXPECT_EQ(ScoreP2, 2000 + c.p2);
}

// A tie pays each player a share that is truncated on its own: 93.75 gives 93, 62.5 gives 62 and
// 40.625 gives 40. The shares are not always half: tier 1 pays 0.325 each out of 0.75, and tier 0
// pays both in full. Two counts of zero are a tie as well.
INSTANTIATE_TEST_SUITE_P(Table, ShareTest,
                         ::testing::Values(ShareCase{9, 3, 311, 187, 0}, ShareCase{3, 9, 311, 0, 187},
                                           ShareCase{3, 4, 136.5, 0, 93},
                                           ShareCase{5, 5, 311, 93, 93},     // 125 × 0.75
                                           ShareCase{5, 5, 252, 62, 62},     // × 0.5
                                           ShareCase{5, 5, 136.5, 40, 40},   // × 0.325
                                           ShareCase{5, 5, 135, 125, 125},   // × 1.0 each
                                           ShareCase{0, 0, 300, 93, 93}));

TEST_F(LogTest, TwoPlayerPointsFollowTheSwingNotTheBlade) {
    PlayMode = Mode::TwoPlayers;
    Obj_wood_C* log = SpawnLog();
    PlaceFor(log, 311);
    // Player two's blade cuts, but player one has swung longer.
    P2State = Stance::Swing;
    P2BladeOut = 1;
    // On its own this stance with the blade in would cut nothing; the longer swing still earns all
    // the points.
    P1State = Stance::Swing;
    P1BladeOut = 0;
    P1SwingFrames = 6;
    P2SwingFrames = 5;
    log->Update();
    EXPECT_EQ(log->cut, 1);
    EXPECT_EQ(ScoreP1, 187u);
    EXPECT_EQ(ScoreP2, 0u);
}

TEST_F(LogTest, HalvesFlyApartUnderGravity) {
    Obj_wood_C* log = SpawnLog();
    log->x = 200;
    PlaceFor(log, 300);
    P1Cuts();
    log->Update();
    // Launched from 65 above and 80 below the centre at (±5, -5), then one frame of flight.
    EXPECT_EQ(log->framesSinceCut, 1);
    // The flash keeps the place of the cut while the halves move away from it.
    EXPECT_EQ(log->flashX, 200.0);
    EXPECT_EQ(log->upperX, 205.0);
    EXPECT_EQ(log->lowerX, 195.0);
    // Gravity is added before the half moves, so the first step is already -4.3 and the upper half
    // goes from 235 to 230.7, not to 230. The expected values are written as the same sums because
    // the comparison of doubles is exact.
    EXPECT_EQ(log->upperVy, -5 + 0.7);
    EXPECT_EQ(log->lowerVy, -5 + 0.7);
    EXPECT_EQ(log->upperY, 235 + (-5 + 0.7));
    EXPECT_EQ(log->lowerY, 380 + (-5 + 0.7));
    EXPECT_EQ(log->upperVx, 5.0);
    EXPECT_EQ(log->lowerVx, -5.0);

    // At 30 frames a second every step of the halves doubles, the log itself falls 20.
    FrameRate = 30;
    // Read before the update, as the expected values build on them.
    const double upperY = log->upperY, upperVy = log->upperVy, y = log->y;
    log->Update();
    EXPECT_EQ(log->upperX, 215.0);
    EXPECT_EQ(log->lowerX, 185.0);
    EXPECT_EQ(log->upperVy, upperVy + 0.7 * 2);
    // The time step enters twice: the speed gains 1.4 instead of 0.7, and the move then uses that
    // new speed doubled.
    EXPECT_EQ(log->upperY, upperY + (upperVy + 0.7 * 2) * 2);
    EXPECT_EQ(log->y, y + 20);
    // The log's own speed still gains just 0.1 in this frame; only the distance is doubled, 10.0 ×
    // 2 = 20.
    EXPECT_EQ(log->speed, 10.1);
}

struct DrawsCase {
    int squirrelRoll, angleRoll;
    int squirrel;
    double flashAngle;
};

void PrintTo(const DrawsCase& c, std::ostream* os) {
    *os << "draws " << c.squirrelRoll << ", " << c.angleRoll;
}

class CutDrawsTest : public ObjectsTest, public ::testing::WithParamInterface<DrawsCase> {};

TEST_P(CutDrawsTest, SquirrelThenFlashAngle) {
    const DrawsCase& c = GetParam();
    Obj_wood_C* log = SpawnLog();
    PlaceFor(log, 300);
    P1Cuts();
    // The condition draws from 100 first and from 314 second, the order in which the cut must
    // draw. It comes right before Update, since any draw in between would shift both values.
    SeedWhere([&] { return plat::Rand(100) == c.squirrelRoll && plat::Rand(314) == c.angleRoll; });
    log->Update();
    EXPECT_EQ(log->squirrel, c.squirrel);
    EXPECT_EQ(log->flashAngle, c.flashAngle);
}

// The squirrel appears on rolls below 5: 4 and 0 give one, 5 and 100 do not. The angle is the
// second roll's whole hundreds, so 299 gives 2.0 and 314 gives 3.0.
INSTANTIATE_TEST_SUITE_P(Table, CutDrawsTest,
                         ::testing::Values(DrawsCase{4, 314, 1, 3.0}, DrawsCase{5, 299, 0, 2.0},
                                           DrawsCase{0, 99, 1, 0.0}, DrawsCase{100, 100, 0, 1.0}));

TEST_F(LogTest, MissedInNormalModeLosesTheComboOnce) {
    Obj_wood_C* log = SpawnLog();
    ComboCount = 7;
    // With no speed the log stays where it is put for this frame, so the height tested is exact.
    // Update adds to the speed, which is why it is cleared again before the second try.
    log->speed = 0;
    log->y = 730.5;  // not past the line yet
    log->Update();
    EXPECT_EQ(ComboCount, 7);
    EXPECT_EQ(log->settled, 0);
    log->speed = 0;
    log->y = 730.6;
    log->Update();
    EXPECT_EQ(ComboCount, 0);
    EXPECT_EQ(log->settled, 1);
    // A fresh combo and ten more frames past the line: settled must keep the same log from being
    // counted as missed twice.
    ComboCount = 5;
    for (int i = 0; i < 10; ++i) log->Update();
    EXPECT_EQ(ComboCount, 5);
    EXPECT_EQ(LivesLeft, 3);
    EXPECT_EQ(BlastTimerP1, 0);
    EXPECT_TRUE(rec.sounds.empty());
}

TEST_F(LogTest, MissedInHardModeCostsALifeAndABlastButKeepsTheCombo) {
    Difficulty = Level::Hard;
    LivesLeft = 1;
    ComboCount = 7;
    Obj_wood_C* log = SpawnLog();
    PlaceFor(log, 740);
    // Rand(1) gives 0 or 1, the top value included, and 1 picks the second of the two blast
    // sounds.
    SeedWhere([] { return plat::Rand(1) == 1; });
    log->Update();
    EXPECT_EQ(ComboCount, 7);
    EXPECT_EQ(LivesLeft, 0);
    EXPECT_EQ(BlastTimerP1, 62);
    // The blast strikes both players' timers and stances, whichever mode is being played.
    EXPECT_EQ(BlastTimerP2, 62);
    EXPECT_EQ(P1State, Stance::Stunned);
    EXPECT_EQ(P2State, Stance::Stunned);
    EXPECT_EQ(rec.sounds, (std::vector<std::string>{"stop bom34.wav", "play bom34.wav"}));
    // Cleared so that a second blast from the same log would show.
    BlastTimerP1 = 0;
    for (int i = 0; i < 10; ++i) log->Update();
    EXPECT_EQ(LivesLeft, 0);
    EXPECT_EQ(BlastTimerP1, 0);
    EXPECT_EQ(rec.sounds.size(), 2u);
}

TEST_F(LogTest, BothBlastSoundsComeUp) {
    Difficulty = Level::Hard;
    for (int pick = 0; pick < 2; ++pick) {
        pool.Init();
        Obj_wood_C* log = SpawnLog();
        PlaceFor(log, 740);
        // One round for each value of the draw, so both sounds are heard whatever the starting
        // seed.
        SeedWhere([&] { return plat::Rand(1) == pick; });
        log->Update();
        ASSERT_EQ(rec.sounds.size(), 2u);
        EXPECT_EQ(rec.sounds[1], pick == 0 ? "play bom32.wav" : "play bom34.wav");
        rec.Clear();
    }
}

TEST_F(LogTest, ACutLogIsNeverMissed) {
    for (Level difficulty : {Level::Normal, Level::Hard}) {
        pool.Init();
        Difficulty = difficulty;
        Obj_wood_C* log = SpawnLog();
        // Low in the zone, but still above its edge at 487, so the log is cut shortly before it
        // would fall past.
        PlaceFor(log, 480);
        P1Cuts();
        log->Update();
        NobodyCuts();
        // Read after the cut has raised it; from here until the log leaves the pool, any change
        // would come from a miss.
        const int combo = ComboCount;
        while (log->active) log->Update();
        EXPECT_EQ(ComboCount, combo);
        EXPECT_EQ(LivesLeft, 3);
    }
}

TEST_F(LogTest, InZoneRunsAheadOfTheZone) {
    // Standing still (speed 0 before the frame, 0.1 after it) the window is 134..486.5.
    struct Case {
        // The window lies a little above the cutting zone of 135 to 487: at this speed it opens 1
        // early and closes 0.5 early, so a height of 134 is already in and 486.6 is already out.
        double y;
        int inZone;
    } cases[] = {{134, 1}, {133.9, 0}, {486.5, 1}, {486.6, 0}, {300, 1}, {-600, 0}, {900, 0}};
    for (const Case& c : cases) {
        pool.Init();
        Obj_wood_C* log = SpawnLog();
        log->speed = 0;
        log->y = c.y;
        log->Update();
        EXPECT_EQ(log->inZone, c.inZone) << c.y;
    }
}

TEST_F(LogTest, DrawsWholeThenHalvesFlashNumberAndRank) {
    LoadTinyImages();
    Obj_wood_C* log = SpawnLog();
    // Fractions on purpose: the picture is drawn at whole pixels, cut down to 200 and 99, not
    // rounded up.
    log->x = 200.7;
    log->y = 99.9;
    log->Draw();
    EXPECT_EQ(rec.draws, nlohmann::json::parse(R"([["rot","fall_wood.png",200,99,1.0,0.0,true]])"));

    PlaceFor(log, 311);
    log->x = 200;
    P1Cuts();
    SeedWhere([] { return plat::Rand(100) == 50 && plat::Rand(314) == 150; });
    log->Update();
    rec.Clear();
    log->Draw();
    // Half of this width is taken off x, which centres the number on the log.
    const int w = TextWidth(FontMedium, "%d連", 1);
    // The order matters, as later pictures cover earlier ones: the lower half, the upper half, the
    // flash, the number, the rank. One frame after the cut the halves are turned by 1/10 in
    // opposite directions, the fade stands at 300 - 5 = 295, and number and rank have risen by 1.
    // Each blend is set back to none after use, so it does not spill over into the next drawing.
    const nlohmann::json want = {
        {"rot", "fall_wood_sita.png", 195, static_cast<int>(log->lowerY), 1.0, 1 / -10.0, true},
        {"rot", "fall_wood_ue.png", 205, static_cast<int>(log->upperY), 1.0, 0.1, true},
        {"blend", "add", 250},
        {"rot", "slash.png", 200, 311, 1.0, 1.0, true},
        {"blend", "none", 255},
        {"blend", "alpha", 295},
        {"text", "FontMedium", 200 - w / 2, 310, "1連", {255, 255, 255}},
        {"rot", "rank_yu.png", 200, 230, 1.0, 0.0, true},
        {"blend", "none", 255},
    };
    EXPECT_EQ(rec.draws, want);

    // The number shows the combo of the frame being drawn.
    ComboCount = 12;
    // Ten frames on, the flash is gone, the halves are turned by 10/10 = 1.0, the fade is 300 - 5
    // × 10 = 250, and the number has risen from 311 to 301.
    log->framesSinceCut = 10;
    rec.Clear();
    log->Draw();
    const int w12 = TextWidth(FontMedium, "%d連", 12);
    const nlohmann::json later = {
        {"rot", "fall_wood_sita.png", 195, static_cast<int>(log->lowerY), 1.0, -1.0, true},
        {"rot", "fall_wood_ue.png", 205, static_cast<int>(log->upperY), 1.0, 1.0, true},
        {"blend", "alpha", 250},
        {"text", "FontMedium", 200 - w12 / 2, 301, "12連", {255, 255, 255}},
        {"rot", "rank_yu.png", 200, 221, 1.0, 0.0, true},
        {"blend", "none", 255},
    };
    EXPECT_EQ(rec.draws, later);

    // By now the fade has reached 300 - 5 × 60 = 0, so number and rank are left out and only the
    // halves remain.
    log->framesSinceCut = 60;
    rec.Clear();
    log->Draw();
    EXPECT_EQ(rec.draws.size(), 2u) << rec.draws;
}

TEST_F(LogTest, RankAndPictureByTierSquirrelAndVariant) {
    LoadTinyImages();
    // The squirrel changes only the lower half, and only in the normal variant; the last row has
    // one set and still expects the plain picture.
    struct Case {
        int tier, squirrel;
        Variant variant;
        const char* lower;
        const char* upper;
        const char* rank;  // nullptr: none drawn
    } cases[] = {
        {0, 0, Variant::Normal, "fall_wood_sita.png", "fall_wood_ue.png", nullptr},
        {1, 1, Variant::Normal, "fall_wood_sita_risu.png", "fall_wood_ue.png", "rank_ka.png"},
        {2, 0, Variant::Zorbles, "fall_zrb_wood_sita.png", "fall_zrb_wood_ue.png", "rank_ryou.png"},
        {3, 1, Variant::Zorbles, "fall_zrb_wood_sita.png", "fall_zrb_wood_ue.png", "rank_yu.png"},
    };
    for (const Case& c : cases) {
        Obj_wood_C* log = pool.logs[0];
        log->cut = 1;
        // Late enough for the flash to be over, so the draws are the two halves, the blend, the
        // number and then the rank, which fixes the indices used below.
        log->framesSinceCut = 20;
        log->tier = c.tier;
        log->squirrel = c.squirrel;
        CreatureVariant = c.variant;
        rec.Clear();
        log->Draw();
        // Stops here when too little was drawn, because the checks below index up to the fifth
        // entry.
        ASSERT_GE(rec.draws.size(), 5u);
        EXPECT_EQ(rec.draws[0][1], c.lower);
        EXPECT_EQ(rec.draws[1][1], c.upper);
        EXPECT_EQ(rec.draws[3][0], "text");
        if (c.rank) {
            EXPECT_EQ(rec.draws[4][1], c.rank);
        } else {
            // Without a rank the closing blend moves up into its place.
            EXPECT_EQ(rec.draws[4], nlohmann::json({"blend", "none", 255}));
        }
    }
    // The variant is still the last row's, so the whole log is expected in that variant's picture
    // too.
    pool.logs[0]->cut = 0;
    rec.Clear();
    pool.logs[0]->Draw();
    EXPECT_EQ(rec.draws[0][1], "fall_zrb_wood.png");
}

}  // namespace
