// Nothing is allocated while the frame loop runs after start-up: the real game, with the
// built data when they exist, played through the title into a match by scripted keys.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "AllocCounter.h"
#include "platform/Window.h"
#include "platform/offscreen/Offscreen.h"
#include "shell/GameMain.h"
#include "base/Input.h"
#include "shell/SYSTEM_C.h"

namespace {

int g_passes = 0;     // passes to run before the window closes
int g_mode = 0;       // 0 one player, 1 two players in the creature variant
int g_passesRun = 0;
bool g_sceneSeen[3] = {};

// Keys by pass: through the title menu, then swings (and forced spawns) all match long.
int PlayByScript(int pass) {
    auto key = [](int code, bool down) { plat::offscreen::SetKey(code, down); };
    if (g_mode == 0) {
        if (pass == 20 || pass == 22 || pass == 24) key(KEY_Z, true);
        if (pass == 21 || pass == 23 || pass == 25) key(KEY_Z, false);
        if (pass >= 210) {
            key(KEY_Z, pass % 6 == 0);
            key(KEY_I, pass % 50 == 0);
        }
    } else {
        if (pass == 18) key(KEY_P, true);
        if (pass == 19 || pass == 22) key(KEY_DOWN, true);
        if (pass == 20 || pass == 23) key(KEY_DOWN, false);
        if (pass == 20 || pass == 24) key(KEY_Z, true);
        if (pass == 21 || pass == 25) key(KEY_Z, false);
        if (pass == 21) key(KEY_P, false);
        if (pass >= 210) {
            key(KEY_RSHIFT, pass % 4 == 0);
            key(KEY_LSHIFT, pass % 5 == 0);
            key(KEY_I, pass % 40 == 0);
        }
    }
    return pass > g_passes ? 1 : 0;
}

void StartCounting() { alloc_count::Start(); }
void CountPass(bool) {
    ++g_passesRun;
    g_sceneSeen[static_cast<int>(SceneState)] = true;
}

// Runs in the built game's folder when its data are there, so every image and sound loads.
void EnterBuiltData() {
    std::filesystem::path dir = ZORBLE_BUILD_DATA_DIR;
    if (std::filesystem::exists(dir / "data")) std::filesystem::current_path(dir);
}

// Painting is the slow part: the long runs leave it out, shorter ones paint every frame.
void RunGame(int mode, int passes, bool painted) {
    ASSERT_TRUE(alloc_count::Hooked());
    EnterBuiltData();
    g_mode = mode;
    g_passes = passes;
    plat::offscreen::SetPainting(painted);
    plat::offscreen::SetMessageHook(PlayByScript);
    g_loopObserver.afterStartup = StartCounting;
    g_loopObserver.afterPass = CountPass;
    int result = GameMain();
    alloc_count::Stop();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(g_passesRun, passes);
    EXPECT_EQ(alloc_count::Count(), 0);
    EXPECT_TRUE(g_sceneSeen[1]) << "the script reaches a match";
    ::testing::Test::RecordProperty("result_screen_reached", g_sceneSeen[2] ? 1 : 0);
}

TEST(NoAllocation, OnePlayerGameAllocatesNothingAfterStartUp) { RunGame(0, 10000, false); }

TEST(NoAllocation, TwoPlayerCreatureGameAllocatesNothingAfterStartUp) { RunGame(1, 10000, false); }

// Through the title, a match and the result screen, every frame painted.
TEST(NoAllocation, PaintedOnePlayerGameAllocatesNothingAfterStartUp) {
    RunGame(0, 2500, true);
    EXPECT_TRUE(g_sceneSeen[2]) << "the script reaches the result screen";
}

TEST(NoAllocation, PaintedTwoPlayerCreatureMatchAllocatesNothingAfterStartUp) { RunGame(1, 700, true); }

}  // namespace
