// The game's resident memory does not grow over a long run: the real game off-screen, with
// the built data when they exist, two players hammering through match after match (the
// result screen's retry starts the next), 20 000 passes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "ProcStatus.h"
#include "base/MatchState.h"
#include "platform/offscreen/Offscreen.h"
#include "shell/GameMain.h"
#include "base/Input.h"
#include "shell/SYSTEM_C.h"

namespace {

constexpr int kPasses = 20000;
constexpr int kBaselinePass = 1000;
// Painted passes: the title and the first half minute of a match, well past the baseline;
// after that every draw is still made and checked but paints nothing, which keeps the test
// short (a painted pass costs the software painter a few milliseconds).
constexpr int kPaintedPasses = 2000;

// Once the loop runs it allocates nothing (the no-allocation tests hold that), so the
// anonymous memory should not move at all. What may still come in is file-backed: pages of
// the game's and the libraries' code first run after the baseline (the result screen, the
// retry), a few dozen KiB. 256 KiB over the baseline is well above that and far below any
// real leak over 19 000 passes (even 16 bytes a pass would be 300 KiB).
constexpr long kMarginKb = 256;

struct Resident {
    long rss = -1, hwm = -1, anon = -1, file = -1;
};

Resident ReadResident() {
    return Resident{ProcStatusKb("VmRSS"), ProcStatusKb("VmHWM"), ProcStatusKb("RssAnon"), ProcStatusKb("RssFile")};
}

Resident g_afterStartup, g_baseline, g_end;
int g_passesRun = 0;
int g_matchesStarted = 0;
int g_resultsSeen = 0;
Scene g_lastScene = Scene::Title;

// Keys by pass: the menu into a two-player match, then both swordsmen hammering, forced
// spawns, and Z now and then for the result screen's retry.
int PlayByScript(int pass) {
    auto key = [](int code, bool down) { plat::offscreen::SetKey(code, down); };
    if (pass == 20 || pass == 24) key(KEY_Z, true);
    if (pass == 21 || pass == 25) key(KEY_Z, false);
    if (pass == 22) key(KEY_DOWN, true);
    if (pass == 23) key(KEY_DOWN, false);
    if (pass >= 210) {
        key(KEY_RSHIFT, pass % 4 == 0);
        key(KEY_LSHIFT, pass % 5 == 0);
        key(KEY_I, pass % 40 == 0);
        key(KEY_Z, pass % 60 == 0);
    }
    if (pass == kPaintedPasses) plat::offscreen::SetPainting(false);
    return pass > kPasses ? 1 : 0;
}

void AfterStartup() { g_afterStartup = ReadResident(); }

void AfterPass(bool) {
    ++g_passesRun;
    if (SceneState != g_lastScene) {
        if (SceneState == Scene::Match) ++g_matchesStarted;
        if (SceneState == Scene::Result) ++g_resultsSeen;
        g_lastScene = SceneState;
    }
    if (g_passesRun == kBaselinePass) g_baseline = ReadResident();
    if (g_passesRun == kPasses) g_end = ReadResident();
}

void Record(const char* when, const Resident& r) {
    std::printf("%-13s VmRSS %7ld kB  VmHWM %7ld kB  RssAnon %7ld kB  RssFile %7ld kB\n", when, r.rss, r.hwm,
                r.anon, r.file);
    std::string key = when;
    ::testing::Test::RecordProperty(key + "_vmrss_kb", static_cast<int>(r.rss));
    ::testing::Test::RecordProperty(key + "_vmhwm_kb", static_cast<int>(r.hwm));
}

TEST(ResidentMemory, DoesNotGrowOverALongTwoPlayerRun) {
    std::filesystem::path dir = ZORBLE_BUILD_DATA_DIR;
    if (std::filesystem::exists(dir / "data.dat")) std::filesystem::current_path(dir);
    plat::offscreen::SetMessageHook(PlayByScript);
    g_loopObserver.afterStartup = AfterStartup;
    g_loopObserver.afterPass = AfterPass;
    // The end is read before the game's own shutdown frees anything.
    ASSERT_EQ(GameMain(), 0);
    ASSERT_EQ(g_passesRun, kPasses);
    Record("after_startup", g_afterStartup);
    Record("pass_1000", g_baseline);
    Record("end", g_end);
    EXPECT_GE(g_matchesStarted, 3) << "the script plays match after match";
    EXPECT_GE(g_resultsSeen, 2);
    EXPECT_LE(g_end.rss, g_baseline.rss + kMarginKb);
}

}  // namespace
