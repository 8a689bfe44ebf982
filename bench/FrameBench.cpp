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

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "BusyMatch.h"
#include "base/MatchState.h"
#include "platform/offscreen/Offscreen.h"

namespace {

using namespace busy;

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
