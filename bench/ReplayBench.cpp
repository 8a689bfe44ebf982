// Replays: how large a minute of hard mashing is, how fast a two-player minute replays without
// pixels, and what recording costs a pass. Off-screen, on the busy match's game.
//
// BM_ReplaySize records a whole match started as the title starts one, both swordsmen (or the
// one) pressing every fourth pass, and states the replay's bytes per minute of play.
// BM_ReplayTwoPlayerMinute plays that two-player replay again from its start, checked, and
// states how many times faster than real time (60 passes a second) it went.
// BM_RecordingPerPass times the recording's own work in a pass: the keys compared and coded,
// the frame-rate clock readings, the state checksum every 60th pass.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BusyMatch.h"
#include "base/Input.h"
#include "base/MatchState.h"
#include "base/ReplayTap.h"
#include "platform/Window.h"
#include "platform/offscreen/Offscreen.h"
#include "replay/ReplayFile.h"
#include "shell/MatchRecording.h"
#include "shell/SYSTEM_C.h"

namespace {

replay::Replay g_twoPlayers;  // the two-player match BM_ReplaySize recorded
bool g_haveTwoPlayers = false;

// Hard mashing: a press every fourth pass, the left-hand player two passes after the right.
void Mash(int pass) {
    auto key = [](int code, bool down) { plat::offscreen::SetKey(code, down); };
    key(PlayMode == Mode::TwoPlayers ? KEY_RSHIFT : KEY_Z, pass % 4 == 0);
    if (PlayMode == Mode::TwoPlayers) key(KEY_LSHIFT, pass % 4 == 2);
}

void Pass(int pass, bool keys) {
    plat::Present();
    if (keys) Mash(pass);
    plat::ProcessMessages();
    plat::ClearScreen();
    g_System->Update();
    g_System->Draw();
}

void BM_ReplaySize(benchmark::State& state) {
    if (!busy::StartBusyMatch()) {
        state.SkipWithError("the game did not start (is build/data.dat there?)");
        return;
    }
    plat::offscreen::SetPainting(false);
    const bool two = state.range(0) == 2;
    std::size_t bytes = 0;
    int passes = 0;
    for (auto _ : state) {
        EnableMatchRecording(true);
        PlayMode = two ? Mode::TwoPlayers : Mode::OnePlayer;
        Difficulty = Level::Normal;
        g_System->BeginMatch(Variant::Normal);
        for (passes = 0; SceneState == Scene::Match && passes < 60 * 60 * 10; ++passes) Pass(passes, true);
        EnableMatchRecording(false);
        const std::vector<std::uint8_t>* replay = LastMatchReplay();
        if (!replay) {
            state.SkipWithError("no replay");
            return;
        }
        bytes = replay->size();
        std::string error;
        if (two) g_haveTwoPlayers = replay::DecodeReplay(replay->data(), replay->size(), g_twoPlayers, error);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["passes"] = passes;
    state.counters["bytes_per_minute"] = static_cast<double>(bytes) * 3600.0 / passes;
}

void BM_ReplayTwoPlayerMinute(benchmark::State& state) {
    if (!g_haveTwoPlayers) {
        state.SkipWithError("run BM_ReplaySize/players:2 first");
        return;
    }
    plat::offscreen::SetPainting(false);
    for (int code = 0; code < 256; ++code) plat::offscreen::SetKey(code, false);
    double seconds = 0;
    for (auto _ : state) {
        const double t0 = busy::WallSeconds();
        g_System->StartMatchFrom(g_twoPlayers.start);
        g_replayTap.StartPlaying(g_twoPlayers);
        for (int pass = 0; g_replayTap.Current() == ReplayTap::Mode::Playing && pass < 60 * 60 * 10; ++pass)
            Pass(pass, false);
        seconds = busy::WallSeconds() - t0;
        if (g_replayTap.Disagreed() || SceneState != Scene::Result || ScoreP1 != g_twoPlayers.scoreP1) {
            const std::string why = g_replayTap.Disagreed() ? "disagreed at pass " + std::to_string(g_replayTap.DisagreedAt())
                                                            : "ended in scene " + std::to_string(static_cast<int>(SceneState));
            state.SkipWithError(("the replay did not play to its end: " + why).c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["times_real_time"] = g_twoPlayers.passes / 60.0 / seconds;
}

void BM_RecordingPerPass(benchmark::State& state) {
    if (!busy::StartBusyMatch()) {
        state.SkipWithError("the game did not start");
        return;
    }
    const std::uint8_t none[256] = {};
    std::uint8_t down[256];
    g_replayTap.StartRecording(std::size_t{1} << 20, 0, none);
    const std::size_t capacity = g_replayTap.Recorded().Bytes().capacity();
    int pass = 0;
    for (auto _ : state) {
        Mash(++pass);
        g_replayTap.ReadKeys(down);
        if (pass % 60 == 0) benchmark::DoNotOptimize(g_replayTap.Millis() + g_replayTap.Millis());
        g_replayTap.EndPass();
    }
    g_replayTap.Stop();
    if (g_replayTap.Recorded().Bytes().capacity() != capacity) state.SkipWithError("the recording grew its buffer");
    state.counters["bytes_per_pass"] = static_cast<double>(g_replayTap.Recorded().Bytes().size()) / pass;
}

BENCHMARK(BM_ReplaySize)->ArgName("players")->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayTwoPlayerMinute)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordingPerPass)->Iterations(200000)->Unit(benchmark::kNanosecond);

}  // namespace
