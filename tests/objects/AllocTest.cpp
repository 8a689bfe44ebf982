// The pool allocates nothing once it is built: every object and fragment is made up front;
// nor does saving and restoring the game state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "base/Input.h"
#include "base/MatchState.h"
#include "match/GameMgr_C.h"
#include "objects/ObjectMgr_C.h"
#include "shell/GameSnapshot.h"
#include "platform/Graphics.h"
#include "platform/Random.h"
#include "result/Result_C.h"
#include "shell/SYSTEM_C.h"
#include "title/Title_C.h"

namespace {
bool g_counting = false;
long g_allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(PoolAllocation, NothingIsAllocatedWhileMatchesRun) {
    ObjectMgr_C pool;
    FrameRate = 60.0;
    PlayMode = Mode::OnePlayer;
    Difficulty = Level::Hard;
    LivesLeft = 1000;
    // The game makes its frame when it starts; here the first draw would, so make it now.
    plat::SetBlend(plat::Blend::None, 255);
    g_counting = true;
    pool.Init();
    MatchPhase = Phase::Play;
    for (int frame = 0; frame < 20000; ++frame) {
        KeyHold[KEY_I] = frame % 7 == 0 ? 1 : 0;  // spawn whenever nothing holds it back
        P1State = frame % 300 < 150 ? Stance::Rapid : Stance::Ready;  // zorbles burst, logs are cut
        pool.Update();
        pool.Draw();
        if (frame % 5000 == 4999) pool.Init();
    }
    g_counting = false;
    EXPECT_EQ(g_allocations, 0);
}

// A rollback saves and restores the whole game state every pass: into storage made once.
TEST(SnapshotAllocation, SavingAndRestoringAllocatesNothing) {
    GameMgr_C match;
    Title_C title;
    Result_C result;
    SYSTEM_C system;
    system.matchScene = &match;
    system.titleScene = &title;
    system.resultScene = &result;
    g_System = &system;
    GameSnapshot snapshot;
    g_counting = true;
    for (int pass = 0; pass < 100; ++pass) {
        snapshot.Save();
        plat::Rand(10);
        snapshot.Restore();
    }
    g_counting = false;
    g_System = nullptr;
    system.matchScene = nullptr;  // the scenes are this test's
    system.titleScene = nullptr;
    system.resultScene = nullptr;
    EXPECT_EQ(g_allocations, 0);
}

}  // namespace
