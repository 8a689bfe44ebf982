// What a rollback costs in the busiest two-player match (every pool slot live, both swordsmen
// hammering; see BusyMatch.h): saving and restoring the whole game state, and putting back
// the state of 8 passes before and playing those 8 again without drawing or sound. Wall time
// per iteration; counters p50_us, p99_us, max_us.
#include <benchmark/benchmark.h>

#include <vector>

#include "BusyMatch.h"
#include "shell/GameSnapshot.h"
#include "platform/Audio.h"
#include "platform/offscreen/Offscreen.h"
#include "shell/SYSTEM_C.h"

namespace {

using namespace busy;

constexpr int kRollback = 8;

void Report(benchmark::State& state, std::vector<double>& times) {
    state.counters["p50_us"] = Percentile(times, 0.5);
    state.counters["p99_us"] = Percentile(times, 0.99);
    state.counters["max_us"] = times.back();
}

void BM_SaveRestore(benchmark::State& state) {
    if (!StartBusyMatch()) {
        state.SkipWithError("the game did not reach a two-player match (is build/data.dat there?)");
        return;
    }
    plat::offscreen::SetPainting(false);
    static GameSnapshot snapshot;
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        FillPool();
        Pass();
        const double t0 = WallSeconds();
        snapshot.Save();
        snapshot.Restore();
        const double t = WallSeconds() - t0;
        state.SetIterationTime(t);
        times.push_back(t * 1e6);
    }
    plat::offscreen::SetPainting(true);
    Report(state, times);
}

// The pool refilled before each pass, played again as the first time.
void PlayAgain(int present) {
    plat::offscreen::SetPresents(present);
    FillPool();
    Keys(present - 1);
    g_System->Update();
    g_System->Animate();
}

void BM_Rollback8(benchmark::State& state) {
    if (!StartBusyMatch()) {
        state.SkipWithError("the game did not reach a two-player match (is build/data.dat there?)");
        return;
    }
    plat::offscreen::SetPainting(false);
    static GameSnapshot ring[kRollback + 1];
    auto slot = [](int present) -> GameSnapshot& { return ring[present % (kRollback + 1)]; };
    for (int i = 0; i <= kRollback; ++i) {
        FillPool();
        slot(plat::offscreen::Presents()).Save();
        Pass();
    }
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        FillPool();
        slot(plat::offscreen::Presents()).Save();
        Pass();
        const int now = plat::offscreen::Presents();
        const double t0 = WallSeconds();
        slot(now - kRollback).Restore();
        plat::HoldSoundStarts(true);
        for (int present = now - kRollback + 1; present <= now; ++present) PlayAgain(present);
        plat::HoldSoundStarts(false);
        const double t = WallSeconds() - t0;
        state.SetIterationTime(t);
        times.push_back(t * 1e6);
    }
    plat::offscreen::SetPainting(true);
    Report(state, times);
}

BENCHMARK(BM_SaveRestore)->Iterations(5000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rollback8)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
