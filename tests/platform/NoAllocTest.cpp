// Nothing is allocated while the frame loop runs after start-up.
#include <gtest/gtest.h>

#include "AllocCounter.h"
#include "platform/Window.h"
#include "platform/offscreen/Offscreen.h"
#include "shell/GameMain.h"

namespace {

constexpr int kPasses = 300;
int g_passesRun = 0;

int CloseAfterPasses(int pass) { return pass > kPasses ? 1 : 0; }
void StartCounting() { alloc_count::Start(); }
void CountPass(bool) { ++g_passesRun; }

TEST(NoAllocation, GameLoopAllocatesNothingAfterStartUp) {
    ASSERT_TRUE(alloc_count::Hooked());
    plat::offscreen::SetMessageHook(CloseAfterPasses);
    g_loopObserver.afterStartup = StartCounting;
    g_loopObserver.afterPass = CountPass;
    int result = GameMain();
    alloc_count::Stop();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(g_passesRun, kPasses);
    EXPECT_EQ(alloc_count::Count(), 0);
}

}  // namespace
