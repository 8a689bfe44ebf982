/*
 * Puts the match globals, random generator, pool and recorder into a known state before each test,
 * and steers the pool's random spawning so that a test can ask for one kind of object. The spawn
 * helpers share one routine that keeps spawning until the wanted kind comes up. That uses an
 * unpredictable number of draws, so a test that depends on particular draws has to call SeedWhere
 * after its last spawn helper.
 */
#include "ObjectsFixture.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "base/Input.h"
#include "TestPng.h"
#include "platform/Random.h"
#include "platform/Window.h"
#include "base/Assets.h"

void LoadTinyImages() {
    namespace fs = std::filesystem;
    ASSERT_EQ(plat::InitKit(), 0) << "images load onto the off-screen picture";
    // The process id keeps test processes running at the same time out of each other's
    // directories.
    const fs::path dir = fs::temp_directory_path() / ("zorble-objects-" + std::to_string(getpid()));
    fs::create_directories(dir / "data" / "Image");
    for (int i = 0; i < IMG_COUNT; ++i)
        WriteBytes((dir / "data" / "Image" / ImageFileName(static_cast<Img>(i))).string(), PixelsPng(1, 1, {0xFFFFFFFFu}));
    // The loader finds data/Image relative to the working directory, so the process moves there
    // for the load and must move back before the directory is removed.
    const fs::path back = fs::current_path();
    fs::current_path(dir);
    plat::InitKit();  // images load into the kit's drawing target, as in the game
    LoadImagesAndFonts();
    fs::current_path(back);
    fs::remove_all(dir);
}

// Tries seeds without an upper limit, so match must be able to succeed. It must also take its
// draws in the order the tested code will.
std::uint32_t SeedWhere(const std::function<bool()>& match) {
    for (std::uint32_t seed = 1;; ++seed) {
        plat::SeedRandom(seed);
        if (match()) {
            // match has used up draws, so seeding again rewinds the generator to the start of the
            // sequence.
            plat::SeedRandom(seed);
            return seed;
        }
    }
}

void ObjectsTest::SetUp() {
    FrameRate = 60.0;
    PlayMode = Mode::OnePlayer;
    Difficulty = Level::Normal;
    CreatureVariant = Variant::Normal;
    MatchPhase = Phase::Play;
    P1State = Stance::Ready;
    P2State = Stance::Ready;
    P1BladeOut = P2BladeOut = 0;
    P1SwingFrames = P2SwingFrames = 0;
    ComboCount = 0;
    LivesLeft = 3;
    ScoreP1 = ScoreP2 = 0;
    BlastTimerP1 = BlastTimerP2 = 0;
    for (int& k : KeyHold) k = 0;
    plat::SeedRandom(1);
    pool.Init();
    rec.Clear();  // only what the test itself does
}

int ObjectsTest::LiveCount() const {
    int n = 0;
    for (int i = 0; i < kSlotsPerKind; ++i)
        n += pool.zorbles[i]->active + pool.missiles[i]->active + pool.logs[i]->active;
    return n;
}

// Needs no live object high enough to block spawning; otherwise every attempt fails, the
// expectation below reports it and null is returned.
template <class T>
T* ObjectsTest::SpawnKind(T* const (&slots)[kSlotsPerKind]) {
    const int heldI = KeyHold[KEY_I];
    // A hold count of 1 passes the chance roll, leaving only the kind roll to luck.
    KeyHold[KEY_I] = 1;
    T* found = nullptr;
    for (int attempt = 0; attempt < 1000 && !found; ++attempt) {
        bool before[kSlotsPerKind];
        for (int i = 0; i < kSlotsPerKind; ++i) before[i] = slots[i]->active == 1;
        Obj_zob_C* zorbleBefore[kSlotsPerKind];
        Obj_mis_C* missileBefore[kSlotsPerKind];
        Obj_wood_C* logBefore[kSlotsPerKind];
        for (int i = 0; i < kSlotsPerKind; ++i) {
            // Null marks a slot that was already live, so the clean-up below leaves the test's own
            // objects alone.
            zorbleBefore[i] = pool.zorbles[i]->active ? nullptr : pool.zorbles[i];
            missileBefore[i] = pool.missiles[i]->active ? nullptr : pool.missiles[i];
            logBefore[i] = pool.logs[i]->active ? nullptr : pool.logs[i];
        }
        pool.Spawn();
        for (int i = 0; i < kSlotsPerKind; ++i)
            if (!before[i] && slots[i]->active == 1) found = slots[i];
        if (found) break;
        // Another kind came: free it again.
        for (int i = 0; i < kSlotsPerKind; ++i) {
            // Left live at y -600, the unwanted object would block every further attempt.
            if (zorbleBefore[i] && zorbleBefore[i]->active) zorbleBefore[i]->active = 0;
            if (missileBefore[i] && missileBefore[i]->active) missileBefore[i]->active = 0;
            if (logBefore[i] && logBefore[i]->active) logBefore[i]->active = 0;
        }
    }
    KeyHold[KEY_I] = heldI;
    EXPECT_NE(found, nullptr) << "the spawner never brought that kind";
    rec.Clear();
    return found;
}

Obj_wood_C* ObjectsTest::SpawnLog() { return SpawnKind(pool.logs); }
Obj_mis_C* ObjectsTest::SpawnMissile() { return SpawnKind(pool.missiles); }
Obj_zob_C* ObjectsTest::SpawnZorble() { return SpawnKind(pool.zorbles); }
