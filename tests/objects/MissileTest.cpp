// Missiles: the blast when cut, who pays for it, and drawing.
#include "ObjectsFixture.h"
#include "base/MatchState.h"
#include "platform/Random.h"

namespace {

using MissileTest = ObjectsTest;

// One player cuts the missile at y 300, inside its zone, yet both players are stunned and get a
// blast timer, even in one-player mode.
TEST_F(MissileTest, CuttingItSetsOffTheBlast) {
    ComboCount = 9;
    ScoreP1 = 500;
    P1SwingFrames = 8;
    Obj_mis_C* missile = SpawnMissile();
    PlaceFor(missile, 300);
    P1State = Stance::Swing;
    P1BladeOut = 1;
    // Seeded after the spawn, since spawning takes draws of its own. Holding the 0..1 draw at 0
    // fixes which sound name is expected below.
    SeedWhere([] { return plat::Rand(1) == 0; });
    missile->Update();
    EXPECT_EQ(missile->cut, 1);
    EXPECT_EQ(ComboCount, 0);
    EXPECT_EQ(BlastTimerP1, 62);
    EXPECT_EQ(BlastTimerP2, 62);
    EXPECT_EQ(P1State, Stance::Stunned);
    EXPECT_EQ(P2State, Stance::Stunned);
    EXPECT_EQ(LivesLeft, 2);
    EXPECT_EQ(ScoreP1, 500u) << "one player pays with a life, not points";
    EXPECT_EQ(rec.sounds, (std::vector<std::string>{"stop bom32.wav", "play bom32.wav"}));
    EXPECT_EQ(missile->active, 1) << "it falls on unseen";

    // Never twice, even with a blade in it again.
    P1State = Stance::Rapid;
    // Set again because the first blast zeroed it; a second blast would show as 0 here.
    ComboCount = 3;
    rec.Clear();
    missile->Update();
    EXPECT_EQ(LivesLeft, 2);
    EXPECT_EQ(ComboCount, 3);
    EXPECT_TRUE(rec.sounds.empty());
}

TEST_F(MissileTest, OnlyInsideTheZone) {
    // Both edges count as inside. Each height is the one after the fall: for 135.0, PlaceFor sets
    // y to 125 and the Update adds 10.
    for (double y : {134.9, 487.1, 135.0, 487.0}) {
        pool.Init();
        LivesLeft = 3;
        Obj_mis_C* missile = SpawnMissile();
        PlaceFor(missile, y);
        P1Cuts();
        missile->Update();
        const bool inside = y >= 135 && y <= 487;
        EXPECT_EQ(missile->cut, inside ? 1 : 0) << y;
        EXPECT_EQ(LivesLeft, inside ? 2 : 3) << y;
    }
}

TEST_F(MissileTest, FallingThroughUncutCostsNothing) {
    for (Level difficulty : {Level::Normal, Level::Hard}) {
        pool.Init();
        Difficulty = difficulty;
        ComboCount = 4;
        Obj_mis_C* missile = SpawnMissile();
        // Starts above the zone's top at 135, so the fall crosses the whole window before Update
        // clears active and ends the loop.
        missile->y = 100;
        while (missile->active) missile->Update();
        EXPECT_EQ(ComboCount, 4);
        EXPECT_EQ(LivesLeft, 3);
        EXPECT_EQ(BlastTimerP1, 0);
        EXPECT_TRUE(rec.sounds.empty());
    }
}

struct CostCase {
    int a, b;  // P1SwingFrames, P2SwingFrames
    std::uint32_t s1, s2;
    std::uint32_t want1, want2;
};

void PrintTo(const CostCase& c, std::ostream* os) {
    *os << "swings " << c.a << "/" << c.b << ", scores " << c.s1 << "/" << c.s2;
}

class MissileCostTest : public ObjectsTest, public ::testing::WithParamInterface<CostCase> {};

// The longer swing count pays, and equal counts make both pay. A payer keeps nine tenths, rounded
// down: 19 becomes 17 (from 17.1) and 1 becomes 0.
TEST_P(MissileCostTest, TwoPlayersLoseATenthByTheLongerSwing) {
    const CostCase& c = GetParam();
    PlayMode = Mode::TwoPlayers;
    ScoreP1 = c.s1;
    ScoreP2 = c.s2;
    Obj_mis_C* missile = SpawnMissile();
    PlaceFor(missile, 300);
    // Player two's blade touches it; the swing counts decide who pays.
    P2State = Stance::Rapid;
    P1SwingFrames = c.a;
    P2SwingFrames = c.b;
    missile->Update();
    EXPECT_EQ(ScoreP1, c.want1);
    EXPECT_EQ(ScoreP2, c.want2);
    EXPECT_EQ(LivesLeft, 2) << "the life goes in two-player mode too";
}

// With 9 against 4, player one loses 100 of 1000 although player two's blade made the cut. The
// 4294967295 case covers the top of the 32-bit range: nine tenths is 3865470565.5, cut to
// 3865470565.
INSTANTIATE_TEST_SUITE_P(Table, MissileCostTest,
                         ::testing::Values(CostCase{4, 4, 15, 15, 13, 13}, CostCase{4, 4, 0, 0, 0, 0},
                                           CostCase{9, 4, 1000, 1000, 900, 1000},
                                           CostCase{4, 9, 1000, 1000, 1000, 900},
                                           CostCase{4, 4, 4294967295u, 1, 3865470565u, 0},
                                           CostCase{0, 0, 19, 9, 17, 8}));

TEST_F(MissileTest, InZoneStaysAfterTheCut) {
    Obj_mis_C* missile = SpawnMissile();
    PlaceFor(missile, 300);
    P1Cuts();
    missile->Update();
    ASSERT_EQ(missile->cut, 1);
    EXPECT_EQ(missile->inZone, 1);
    // TargetInZone is worked out by the pool's Update from live objects with inZone set, so the
    // missile's own Update is not enough here.
    pool.Update();
    EXPECT_EQ(TargetInZone, 1);
}

TEST_F(MissileTest, DrawnByVariantAndNotOnceCut) {
    LoadTinyImages();
    Obj_mis_C* missile = SpawnMissile();
    missile->x = 400.9;
    // Draw coordinates drop the fraction toward zero: -20.5 becomes -20, where rounding down would
    // give -21.
    missile->y = -20.5;
    missile->Draw();
    // Changed after the spawn, so the picture has to be chosen at draw time.
    CreatureVariant = Variant::Zorbles;
    missile->Draw();
    EXPECT_EQ(rec.draws, nlohmann::json::parse(R"([["rot","fall_missile.png",400,-20,1.0,0.0,true],
                                                    ["rot","fall_zrb_missile.png",400,-20,1.0,0.0,true]])"));
    missile->cut = 1;
    rec.Clear();
    missile->Draw();
    EXPECT_TRUE(rec.draws.empty());
}

}  // namespace
