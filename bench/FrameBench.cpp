// CPU time of one frame's SYSTEM_C Update + Draw in the busiest match there can be: two
// players hammering, every one of the 48 pool slots live, zorbles bursting. Off-screen.
//
// Real play never gets there (a spawn waits until the others have fallen past the top, so
// 3 or 4 objects are live at once); the bench fills the pool itself, the way the spawner
// does, before each pass: every free zorble and log reappears in the cutting zone, every
// free missile just below it (a cut missile would stun both swordsmen and stop the cutting).
//
// Each iteration is one pass; its time is wall time, Update + Draw plus painting the frame
// (kept until the pass's present, and painted on two threads), so a busy machine inflates it. Counters: p50_us, p99_us, max_us over the timed passes; the
// objects still live at the end of a pass (minimum and mean: a few leave the screen in each
// pass, after which the rest of their pass skips them) and live fragments (mean).
// With ZORBLE_BENCH_FRAME=FILE.png the painted run saves its last frame there, so a faster
// painter can be checked for the same pixels.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "match/GameMgr_C.h"
#include "base/MatchState.h"
#include "objects/ObjectMgr_C.h"
#include "objects/Obj_mis_C.h"
#include "objects/Obj_wood_C.h"
#include "objects/Obj_zob_C.h"
#include "objects/Rules.h"
#include "platform/Window.h"
#include "platform/offscreen/Offscreen.h"
#include "base/Input.h"
#include "shell/SYSTEM_C.h"

namespace {

double WallSeconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

int g_pass = 0;

// Keys by pass: the title's menu into a two-player match, then both swordsmen hammering,
// which keeps them in rapid cutting.
void Keys(int pass) {
    auto key = [](int code, bool down) { plat::offscreen::SetKey(code, down); };
    if (pass == 20 || pass == 24) key(KEY_Z, true);
    if (pass == 21 || pass == 25) key(KEY_Z, false);
    if (pass == 22) key(KEY_DOWN, true);
    if (pass == 23) key(KEY_DOWN, false);
    if (pass >= 210) {
        key(KEY_RSHIFT, pass % 4 == 0);
        key(KEY_LSHIFT, pass % 4 == 2);
    }
}

// One pass of the game's own loop: Update + Draw and the painting timed.
double Pass() {
    double t0 = WallSeconds();
    plat::Present();  // paints the frame the last pass drew
    double painted = WallSeconds() - t0;
    Keys(g_pass++);
    plat::ProcessMessages();
    plat::ClearScreen();
    double t1 = WallSeconds();
    g_System->Update();
    g_System->Draw();
    return painted + (WallSeconds() - t1);
}

ObjectMgr_C& Pool() { return *g_System->matchScene->objects; }

// Fills every free slot as the spawner would, at a height of its own.
void FillPool() {
    ObjectMgr_C& pool = Pool();
    for (int i = 0; i < kSlotsPerKind; ++i) {
        if (pool.zorbles[i]->active != 1) pool.zorbles[i]->Launch(5, 400.0, objrules::kZoneTop + 20.0 * i);
        if (pool.logs[i]->active != 1) pool.logs[i]->Launch(5, 400.0, objrules::kZoneTop + 20.0 * i);
        if (pool.missiles[i]->active != 1)
            pool.missiles[i]->Launch(1, 400.0, objrules::kZoneBottom + 1.0 + 6.0 * i);
    }
    TimeLeft = 60.0;  // the match never runs out
}

void Count(int& objects, int& fragments) {
    ObjectMgr_C& pool = Pool();
    objects = fragments = 0;
    for (int i = 0; i < kSlotsPerKind; ++i) {
        objects += pool.zorbles[i]->active + pool.missiles[i]->active + pool.logs[i]->active;
        if (pool.zorbles[i]->active == 1)
            for (const Fragment& f : pool.zorbles[i]->fragments) fragments += f.active;
    }
}

// The game once per process: started, through the menu, past the ready countdown, and
// some seconds into the crowded match so that bursts and fragments are under way.
bool StartBusyMatch() {
    static bool started = false, ok = false;
    if (started) return ok;
    started = true;
    std::filesystem::path dir = ZORBLE_BUILD_DATA_DIR;
    if (!std::filesystem::exists(dir / "data.dat") || chdir(dir.c_str()) != 0) return false;
    const char* threads = std::getenv("ZORBLE_PAINT_THREADS");  // 1: painted on the game's thread alone
    plat::SetPaintThreads(threads && std::strcmp(threads, "1") == 0 ? 1 : 2);
    g_System = new SYSTEM_C();
    if (g_System->Init() != 0) return false;
    plat::offscreen::SetPainting(false);
    while (g_pass < 400) {
        if (SceneState == Scene::Match && MatchPhase == Phase::Play) FillPool();
        Pass();
    }
    plat::offscreen::SetPainting(true);
    ok = SceneState == Scene::Match && MatchPhase == Phase::Play && PlayMode == Mode::TwoPlayers;
    return ok;
}

double Percentile(std::vector<double>& v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

// Arg: 0 painting off (the game's own work: every draw made and checked), 1 the off-screen
// software painter on.
void BM_BusiestFrame(benchmark::State& state) {
    if (!StartBusyMatch()) {
        state.SkipWithError("the game did not reach a two-player match (is build/data.dat there?)");
        return;
    }
    plat::offscreen::SetPainting(state.range(0) != 0);
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(state.max_iterations));
    int minObjects = 48;
    double objects = 0, fragments = 0;
    for (auto _ : state) {
        FillPool();
        double t = Pass();
        state.SetIterationTime(t);
        times.push_back(t * 1e6);
        int o = 0, f = 0;
        Count(o, f);
        minObjects = std::min(minObjects, o);
        objects += o;
        fragments += f;
    }
    const char* shot = std::getenv("ZORBLE_BENCH_FRAME");
    if (state.range(0) != 0 && shot != nullptr && !plat::offscreen::SaveFrame(shot))
        state.SkipWithError("could not save the last frame");
    plat::offscreen::SetPainting(true);
    state.counters["p50_us"] = Percentile(times, 0.5);
    state.counters["p99_us"] = Percentile(times, 0.99);
    state.counters["max_us"] = times.back();
    state.counters["objects_min"] = minObjects;
    state.counters["objects_mean"] = objects / static_cast<double>(times.size());
    state.counters["fragments_mean"] = fragments / static_cast<double>(times.size());
}
// A typical two-player frame: the same match left to the spawner, which keeps 3 to 5
// objects live; painted.
void BM_TypicalFrame(benchmark::State& state) {
    if (!StartBusyMatch()) {
        state.SkipWithError("the game did not reach a two-player match (is build/data.dat there?)");
        return;
    }
    int objects = 0, fragments = 0;
    plat::offscreen::SetPainting(false);
    for (int settle = 0; settle < 3000; ++settle) {  // until the crowd has left the screen
        TimeLeft = 60.0;
        Pass();
        Count(objects, fragments);
        if (objects <= 5 && settle > 600) break;
    }
    plat::offscreen::SetPainting(true);
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(state.max_iterations));
    double live = 0;
    for (auto _ : state) {
        TimeLeft = 60.0;
        double t = Pass();
        state.SetIterationTime(t);
        times.push_back(t * 1e6);
        Count(objects, fragments);
        live += objects;
    }
    state.counters["p50_us"] = Percentile(times, 0.5);
    state.counters["p99_us"] = Percentile(times, 0.99);
    state.counters["max_us"] = times.back();
    state.counters["objects_mean"] = live / static_cast<double>(times.size());
}

BENCHMARK(BM_BusiestFrame)->ArgName("painting")->Arg(0)->Iterations(5000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusiestFrame)->ArgName("painting")->Arg(1)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypicalFrame)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
