// The pool: its slots, the pacing value, the chance roll, blocking, the kind roll and
// TargetInZone.
#include "ObjectsFixture.h"
#include "base/MatchState.h"
#include "platform/Random.h"
#include "base/Input.h"

namespace {

using PoolTest = ObjectsTest;

// Each object is lowered before the next spawn, because one still high in the sky would block it.
// The missile comes last and can stay at -600.
TEST_F(PoolTest, StartsEmptyAndInitFreesEverySlot) {
    EXPECT_EQ(LiveCount(), 0);
    Obj_wood_C* log = SpawnLog();
    log->y = 300;
    Obj_zob_C* zorble = SpawnZorble();
    zorble->y = 600;
    Obj_mis_C* missile = SpawnMissile();
    EXPECT_EQ(LiveCount(), 3);
    // Values Init does not produce, so the checks below prove that it resets both fields.
    pool.frameCount = 77;
    pool.pacing = 9;

    pool.Init();
    EXPECT_EQ(LiveCount(), 0);
    EXPECT_EQ(pool.frameCount, 0);
    EXPECT_EQ(pool.pacing, 1.0);
    // The pointer from before Init is still usable: Init frees the slot by clearing active and
    // keeps the object.
    EXPECT_EQ(missile->active, 0);
    pool.Draw();
    EXPECT_TRUE(rec.draws.empty()) << rec.draws;
}

// The pacing value of one Update, with the random draw r it takes from the generator.
struct PacingCase {
    // Update adds one before it works out the pacing, so 398 here tests frame 399.
    int frameCountBefore;
    int combo;
    int r;           // the 0..4 draw
    double pacing;   // expected
};

// Prints the frame number the Update works with, one more than the stored count.
void PrintTo(const PacingCase& c, std::ostream* os) {
    *os << "frameCount " << c.frameCountBefore + 1 << ", combo " << c.combo << ", draw " << c.r;
}

class PacingTest : public ObjectsTest, public ::testing::WithParamInterface<PacingCase> {};

// Pacing is a base that depends on the frame, minus the draw, plus a combo bonus, and then raised
// to at least 3. The floor comes last: base 5, draw 4 and bonus 1 give 2, raised to 3, whereas
// flooring before the bonus would give 4.
TEST_P(PacingTest, BaseMinusDrawPlusComboWithFloor) {
    const PacingCase& c = GetParam();
    MatchPhase = Phase::Ready;  // no spawn draws
    ComboCount = c.combo;
    pool.frameCount = c.frameCountBefore;
    // The pacing draw is the first one Update takes, so a seed whose first 0..4 draw is r is
    // enough.
    SeedWhere([&] { return plat::Rand(4) == c.r; });
    pool.Update();
    EXPECT_EQ(pool.frameCount, c.frameCountBefore + 1);
    EXPECT_EQ(pool.pacing, c.pacing);
}

// The base cases sit on both sides of each step. In the combo cases, 199 with draw 4 at frame 4000
// gives 15 - 4 + 9 = 20.
INSTANTIATE_TEST_SUITE_P(
    Table, PacingTest,
    ::testing::Values(PacingCase{0, 0, 0, 5},            // frame 1: base 5
                      PacingCase{398, 0, 0, 5},          // frame 399
                      PacingCase{399, 0, 0, 6},          // frame 400
                      PacingCase{3998, 0, 0, 14},        // frame 3999: base 14
                      PacingCase{3999, 0, 0, 15},        // frame 4000: base 15
                      PacingCase{4398, 0, 2, 13},        // frame 4399: still 15
                      PacingCase{4399, 0, 0, 10},        // frame 4400: back to 10, not 16
                      PacingCase{90000, 0, 1, 9},        // and for good
                      PacingCase{3999, 19, 0, 15},       // combo 19 adds nothing
                      PacingCase{3999, 20, 0, 16},       // 20 adds 1
                      PacingCase{3999, 199, 4, 20},      // 199 adds 9
                      PacingCase{3999, 200, 0, 25},      // 200 adds the cap of 10
                      PacingCase{3999, 5000, 0, 25},     // and no more
                      PacingCase{0, 0, 4, 3},            // 5 - 4 = 1 is raised to 3
                      PacingCase{0, 0, 3, 3},            // 5 - 3 = 2 is raised to 3
                      PacingCase{0, 0, 2, 3},            // 3 itself
                      PacingCase{0, 20, 4, 3}));         // 5 - 4 + 1 = 2 is raised to 3

// Spawn's own draws: the chance roll 0..500, then the kind roll 0..100.
struct ChanceCase {
    double pacing;
    int roll;
    bool spawns;
};

void PrintTo(const ChanceCase& c, std::ostream* os) {
    *os << "pacing " << c.pacing << ", roll " << c.roll;
}

class ChanceTest : public ObjectsTest, public ::testing::WithParamInterface<ChanceCase> {};

// An object comes when pacing / 3 + 5 is strictly greater than the roll. Pacing 3 gives 6, so 5
// passes and 6 fails; pacing 25 gives about 13.33, so 13 passes and 14 fails.
TEST_P(ChanceTest, PacingOverThreePlusFiveBeatsTheRoll) {
    const ChanceCase& c = GetParam();
    // Spawn is called directly because Update would work out a new pacing value first.
    pool.pacing = c.pacing;
    SeedWhere([&] { return plat::Rand(500) == c.roll; });
    pool.Spawn();
    EXPECT_EQ(LiveCount(), c.spawns ? 1 : 0);
}

// Pacing 12 gives exactly 9, which shows that a roll equal to the limit fails.
INSTANTIATE_TEST_SUITE_P(Table, ChanceTest,
                         ::testing::Values(ChanceCase{3, 0, true}, ChanceCase{3, 5, true},
                                           ChanceCase{3, 6, false}, ChanceCase{25, 13, true},
                                           ChanceCase{25, 14, false}, ChanceCase{12, 8, true},
                                           ChanceCase{12, 9, false}, ChanceCase{3, 500, false}));

TEST_F(PoolTest, TheIKeyForcesOnlyTheChanceRollOnItsFirstFrame) {
    pool.pacing = 3;
    // A roll of 400 fails on its own, passes with I just pressed, fails with I held longer.
    SeedWhere([] { return plat::Rand(500) == 400; });
    KeyHold[KEY_I] = 2;
    pool.Spawn();
    EXPECT_EQ(LiveCount(), 0);

    // Seeded again because the failed attempt has already taken its roll.
    SeedWhere([] { return plat::Rand(500) == 400; });
    KeyHold[KEY_I] = 1;
    pool.Spawn();
    EXPECT_EQ(LiveCount(), 1);

    // Still blocked by the object it just made (at y -600).
    pool.Spawn();
    EXPECT_EQ(LiveCount(), 1);
}

TEST_F(PoolTest, NothingSpawnsOutsidePlayEvenWithI) {
    KeyHold[KEY_I] = 1;
    for (Phase phase : {Phase::Ready, Phase::Finished}) {
        MatchPhase = phase;
        for (int i = 0; i < 50; ++i) pool.Update();
        EXPECT_EQ(LiveCount(), 0) << "phase " << static_cast<int>(phase);
    }
    MatchPhase = Phase::Play;
    pool.Update();
    EXPECT_EQ(LiveCount(), 1);
}

// Compares generator positions: if the number drawn after the Update equals the one drawn after a
// single Rand(4), the Update took just that one draw. The wide range makes a chance match
// unlikely.
TEST_F(PoolTest, OnlyPlayTakesTheSpawnDraws) {
    // In the countdown the pool draws the pacing number only.
    MatchPhase = Phase::Ready;
    plat::SeedRandom(9);
    pool.Update();
    const int next = plat::Rand(1000000);
    plat::SeedRandom(9);
    plat::Rand(4);
    EXPECT_EQ(plat::Rand(1000000), next);
}

// Whether a live object of a kind at a height holds back the next spawn.
struct BlockCase {
    const char* kind;
    double y;
    bool blocks;
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.kind << " at y " << c.y; }

class BlockTest : public ObjectsTest, public ::testing::WithParamInterface<BlockCase> {};

// Smaller y is higher up. The limits are strict: a zorble at 499.99 blocks and one at 500 does
// not, and for logs and missiles 9.9 blocks and 10 does not.
TEST_P(BlockTest, ZorbleAbove500AndOthersAbove10HoldBackSpawns) {
    const BlockCase& c = GetParam();
    const std::string kind = c.kind;
    if (kind == "zorble") SpawnZorble()->y = c.y;
    if (kind == "missile") SpawnMissile()->y = c.y;
    if (kind == "log") SpawnLog()->y = c.y;
    ASSERT_EQ(LiveCount(), 1);
    // With the chance roll forced, only blocking can stop the second spawn. Its kind is left to
    // luck, which is why the live count is checked.
    KeyHold[KEY_I] = 1;
    pool.Spawn();
    EXPECT_EQ(LiveCount(), c.blocks ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Table, BlockTest,
                         ::testing::Values(BlockCase{"zorble", 499, true}, BlockCase{"zorble", 499.99, true},
                                           BlockCase{"zorble", 500, false},
                                           BlockCase{"zorble", -600, true}, BlockCase{"log", 9.9, true},
                                           BlockCase{"log", 10, false}, BlockCase{"log", 300, false},
                                           BlockCase{"missile", 9.9, true},
                                           BlockCase{"missile", 10, false}));

// Blocking has to look at active as well as height, since a freed object keeps its last y.
TEST_F(PoolTest, AnInactiveObjectBlocksNothing) {
    Obj_zob_C* zorble = SpawnZorble();
    zorble->active = 0;  // left high in the sky, but free
    KeyHold[KEY_I] = 1;
    pool.Spawn();
    EXPECT_EQ(LiveCount(), 1);
}

struct KindCase {
    int kindRoll;
    const char* kind;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << "kind roll " << c.kindRoll; }

class KindTest : public ObjectsTest, public ::testing::WithParamInterface<KindCase> {};

// Rolls 0 to 59 give a log, 60 to 79 a missile and 80 to 100 a zorble; the table tests the ends of
// each band. The pool starts empty, so the new object must be in slot 0 of its kind.
TEST_P(KindTest, KindRollPicksTheKind) {
    const KindCase& c = GetParam();
    // Differs from the 1.0 that Init leaves, so a speed of 7.5 can only have come from the pacing
    // value.
    pool.pacing = 7.5;
    // The expected x of 400 belongs to two-player mode; a log spawned in one-player mode starts at
    // 200.
    PlayMode = Mode::TwoPlayers;
    KeyHold[KEY_I] = 1;
    SeedWhere([&] {
        plat::Rand(500);
        return plat::Rand(100) == c.kindRoll;
    });
    pool.Spawn();
    ASSERT_EQ(LiveCount(), 1);
    const std::string kind = c.kind;
    double x = 0, y = 0, speed = 0;
    if (kind == "log") {
        ASSERT_EQ(pool.logs[0]->active, 1);
        x = pool.logs[0]->x, y = pool.logs[0]->y, speed = pool.logs[0]->speed;
    } else if (kind == "missile") {
        ASSERT_EQ(pool.missiles[0]->active, 1);
        x = pool.missiles[0]->x, y = pool.missiles[0]->y, speed = pool.missiles[0]->speed;
    } else {
        ASSERT_EQ(pool.zorbles[0]->active, 1);
        x = pool.zorbles[0]->x, y = pool.zorbles[0]->y, speed = pool.zorbles[0]->speed;
    }
    EXPECT_EQ(x, 400.0);
    EXPECT_EQ(y, -600.0);
    EXPECT_EQ(speed, 7.5);
}

INSTANTIATE_TEST_SUITE_P(Table, KindTest,
                         ::testing::Values(KindCase{0, "log"}, KindCase{59, "log"}, KindCase{60, "missile"},
                                           KindCase{79, "missile"}, KindCase{80, "zorble"},
                                           KindCase{100, "zorble"}));

// Every field a spawn must reset is first given a leftover value. Live objects are lowered between
// spawns so that they don't block the next one.
TEST_F(PoolTest, SpawnTakesTheFirstFreeSlotAndResetsItsKindsState) {
    // Slots 0 and 2 live (low in the sky), slot 1 free but left over from an earlier cut.
    Obj_wood_C* first = SpawnLog();
    first->y = 300;
    Obj_wood_C* second = SpawnLog();
    second->y = 300;
    Obj_wood_C* third = SpawnLog();
    third->y = 300;
    ASSERT_EQ(second, pool.logs[1]);
    second->active = 0;
    second->cut = 1;
    second->settled = 1;
    second->framesSinceCut = 40;
    second->zoneTop = 0;
    second->zoneBottom = 0;

    // Slot 0 is live and slot 1 is free, so the search must stop at slot 1 and not go on past the
    // live slot 2.
    EXPECT_EQ(SpawnLog(), pool.logs[1]);
    EXPECT_EQ(second->cut, 0);
    EXPECT_EQ(second->settled, 0);
    EXPECT_EQ(second->framesSinceCut, 0);
    EXPECT_EQ(second->zoneTop, 135);
    EXPECT_EQ(second->zoneBottom, 487);
    EXPECT_EQ(second->x, 200.0);
    second->y = 300;

    Obj_zob_C* zorble = SpawnZorble();
    zorble->y = 900;
    zorble->active = 0;
    zorble->beingCut = zorble->burst = zorble->penalised = 1;
    zorble->cutCount = 80;
    zorble->fadeFrames = 12;
    for (Fragment& f : zorble->fragments) f.active = 1;
    // No other zorble is live, so the first free slot is the one just given up and the same
    // pointer comes back.
    EXPECT_EQ(SpawnZorble(), zorble);
    EXPECT_EQ(zorble->beingCut + zorble->burst + zorble->penalised, 0);
    EXPECT_EQ(zorble->cutCount, 0);
    EXPECT_EQ(zorble->fadeFrames, 0);
    for (const Fragment& f : zorble->fragments) EXPECT_EQ(f.active, 0);
    zorble->y = 900;

    Obj_mis_C* missile = SpawnMissile();
    missile->y = 900;
    missile->active = 0;
    missile->cut = 1;
    EXPECT_EQ(SpawnMissile(), missile);
    EXPECT_EQ(missile->cut, 0);
    EXPECT_EQ(missile->zoneTop, 135);
    EXPECT_EQ(missile->zoneBottom, 487);
}

// Once the kind roll has picked a kind with no free slot, that spawn is lost; it does not pass to
// another kind.
TEST_F(PoolTest, AFullKindSpawnsNothingEvenWithOtherKindsFree) {
    // At y 300 each log is past the limit of 10 and lets the next one in.
    for (int i = 0; i < kSlotsPerKind; ++i) SpawnLog()->y = 300;
    ASSERT_EQ(LiveCount(), 16);
    KeyHold[KEY_I] = 1;
    SeedWhere([] {
        plat::Rand(500);
        return plat::Rand(100) == 10;  // a log
    });
    pool.Spawn();
    EXPECT_EQ(LiveCount(), 16);
    // Shows that the 16 logs stop only logs: the same pool still takes a zorble.
    SeedWhere([] {
        plat::Rand(500);
        return plat::Rand(100) == 90;  // a zorble
    });
    pool.Spawn();
    EXPECT_EQ(LiveCount(), 17);
    EXPECT_EQ(pool.zorbles[0]->active, 1);
}

// The Ready phase keeps pool.Update from adding objects of its own, so only the log and the
// missile can affect TargetInZone.
TEST_F(PoolTest, TargetInZoneIsAnyLiveObjectInItsWindow) {
    MatchPhase = Phase::Ready;
    Obj_wood_C* log = SpawnLog();
    Obj_mis_C* missile = nullptr;
    log->y = 900;  // below the window
    log->speed = 10;
    pool.Update();
    EXPECT_EQ(TargetInZone, 0);

    missile = SpawnMissile();
    missile->speed = 10;
    missile->y = 300 - 10;  // in its window after the fall
    pool.Update();
    EXPECT_EQ(missile->inZone, 1);
    EXPECT_EQ(TargetInZone, 1);

    // Freed with its flag still set: no longer a target.
    missile->active = 0;
    // A free slot is not updated, so its inZone stays at 1 from the last live frame. The pool has
    // to check active too, or a freed object would count as a target.
    pool.Update();
    EXPECT_EQ(missile->inZone, 1);
    EXPECT_EQ(TargetInZone, 0);
}

// The limit is strict: 1190 + 10 lands on 1200 and the log stays live, and the next Update takes
// it past 1200 and frees it.
TEST_F(PoolTest, ObjectsFallPastTheBottomAndFreeTheirSlots) {
    MatchPhase = Phase::Ready;
    Obj_wood_C* log = SpawnLog();
    log->y = 1190;
    log->speed = 10;
    pool.Update();
    EXPECT_EQ(log->y, 1200.0);
    EXPECT_EQ(log->active, 1);  // not past 1200 yet
    pool.Update();
    EXPECT_EQ(log->active, 0);
    const double y = log->y;
    pool.Update();
    EXPECT_EQ(log->y, y) << "a free slot is not moved";
}

// The pool goes through slot numbers first and kinds second: zorble, missile and log of slot 0,
// then the log of slot 1. Drawing kind by kind would give the same order here only because one log
// alone uses slot 1.
TEST_F(PoolTest, DrawOrderIsByIndexZorbleMissileLog) {
    LoadTinyImages();
    Obj_wood_C* log0 = SpawnLog();
    log0->y = 700;
    Obj_zob_C* zorble0 = SpawnZorble();
    zorble0->y = 600;
    Obj_mis_C* missile0 = SpawnMissile();
    missile0->y = 400;
    Obj_wood_C* log1 = SpawnLog();
    log1->y = 100;
    // Gives the second log its own x, so the two entries with the same picture can be told apart.
    // In a recorded draw, index 2 is x and index 3 is y.
    log1->x = 20;
    rec.Clear();
    pool.Draw();
    ASSERT_EQ(rec.draws.size(), 4u) << rec.draws;
    EXPECT_EQ(rec.draws[0][1], "fall_zrb.png");
    EXPECT_EQ(rec.draws[1][1], "fall_missile.png");
    EXPECT_EQ(rec.draws[2][1], "fall_wood.png");
    EXPECT_EQ(rec.draws[2][3], 700);
    EXPECT_EQ(rec.draws[3][1], "fall_wood.png");
    EXPECT_EQ(rec.draws[3][2], 20);
}

// The fall is speed times 60 / FrameRate, so at 30 frames a second speed 10 moves 20. The speed
// grows by 0.1 per Update at either rate, and after the move: growing first would give 20.2.
TEST_F(PoolTest, MotionFollowsTheFrameRateButTheSpeedStepDoesNot) {
    FrameRate = 30.0;
    MatchPhase = Phase::Ready;
    Obj_mis_C* missile = SpawnMissile();
    missile->y = 0;
    missile->speed = 10;
    pool.Update();
    EXPECT_EQ(missile->y, 20.0);
    EXPECT_EQ(missile->speed, 10.1);

    FrameRate = 59.94;
    missile->y = 0;
    missile->speed = 10;
    pool.Update();
    // EXPECT_EQ compares doubles exactly, so the expected value is grouped as the speed times the
    // ratio, about 10.01.
    EXPECT_EQ(missile->y, 10 * (60 / 59.94));
}

}  // namespace
