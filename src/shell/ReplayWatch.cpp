#include "shell/ReplayWatch.h"

#include <cstdio>
#include <cstring>

#include "base/Assets.h"
#include "base/Input.h"
#include "base/ReplayTap.h"
#include "base/Words.h"
#include "platform/Graphics.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Window.h"
#include "replay/ReplayFile.h"
#include "shell/Comforts.h"
#include "shell/GameIdentity.h"
#include "shell/MatchRecording.h"
#include "shell/SYSTEM_C.h"

ReplayWatch g_replayWatch;

namespace {

// From the command line, the program ends this long after the replay stopped by itself.
constexpr std::uint32_t kEndHoldMs = 3000;
constexpr int kFastest = 4;

}  // namespace

bool ReplayWatch::Load(const std::uint8_t* bytes, std::size_t size, std::string& error) {
    active_ = false;
    return replay::DecodeReplay(bytes, size, replay_, error);
}

void ReplayWatch::Take(const replay::Replay& replay) {
    active_ = false;
    replay_ = replay;
}

bool ReplayWatch::Fits(std::string& error) const {
    return replay::ReplayFits(replay_, GameVersion(), GameDataChecksum(), error);
}

void ReplayWatch::BeforeStartup(From from) {
    if (replay_.kind == replay::Kind::Match || replay_.start.settingsScreen) EnableComforts();
    if (replay_.kind != replay::Kind::Run) return;
    from_ = from;
    g_replayTap.StartPlaying(replay_);
}

void ReplayWatch::AfterStartup(From from) {
    from_ = from;
    active_ = true;
    ending_ = Ending::Watching;
    paused_ = false;
    speed_ = 1;
    plat::GetKeyStates(before_);  // a key still down from choosing the replay is no command
    // The window seeded the generator from the clock as it opened; nothing has drawn from it yet.
    if (replay_.kind == replay::Kind::Run) plat::SeedRandom(replay_.start.seed);
    if (replay_.kind != replay::Kind::Match) return;
    // A watched match is not the player's: it is neither recorded nor entered in the records.
    wasRecording_ = MatchRecordingOn();
    EnableMatchRecording(false);
    startDue_ = true;  // at the next frame, as a pass of the game's own begins
}

bool ReplayWatch::Pressed(const std::uint8_t live[256], int key) { return live[key] != 0 && before_[key] == 0; }

int ReplayWatch::Update() {
    std::uint8_t live[256];
    plat::GetKeyStates(live);
    const bool leave = Pressed(live, KEY_ESCAPE);
    const bool pause = Pressed(live, KEY_P);
    const bool faster = Pressed(live, KEY_F);
    std::memcpy(before_, live, sizeof before_);
    if (leave) return Leave();
    if (ending_ != Ending::Watching) {
        const bool held = plat::Millis() - stoppedAt_ < kEndHoldMs;
        return from_ == From::CommandLine && !held ? Leave() : 0;
    }
    if (pause) paused_ = !paused_;
    if (faster) speed_ = speed_ == kFastest ? 1 : speed_ * 2;
    if (paused_) return 0;
    if (startDue_) {
        startDue_ = false;
        g_System->StartMatchFrom(replay_.start);
        g_replayTap.StartPlaying(replay_);
    }
    for (int i = 0; i < speed_ && ending_ == Ending::Watching; ++i) {
        if (i > 0) g_System->Animate();  // the pass before was not drawn
        if (Pass() != 0) return Leave();
    }
    return 0;
}

int ReplayWatch::Pass() {
    const bool run = replay_.kind == replay::Kind::Run;
    if (run && g_replayTap.Pass() >= replay_.passes) {
        g_replayTap.CheckFinal(g_replayTap.Checksum());
        Stop(g_replayTap.Disagreed() ? Ending::Diverged : Ending::Finished);
        return 0;
    }
    const int outcome = g_System->Update();
    if (outcome != 0 && run) g_replayTap.CheckFinal(g_replayTap.Checksum());  // the run quit here
    if (g_replayTap.Disagreed())
        Stop(Ending::Diverged);
    else if (g_replayTap.Current() != ReplayTap::Mode::Playing)
        Stop(Ending::Finished);  // the match is over and its last checksum agreed
    return outcome;
}

void ReplayWatch::Stop(Ending ending) {
    ending_ = ending;
    divergedPass_ = g_replayTap.DisagreedAt();
    stoppedAt_ = plat::Millis();
    g_replayTap.Stop();
    if (ending == Ending::Diverged)
        std::fprintf(stderr, "zorble: the replay leaves its recording at pass %u\n", divergedPass_);
}

int ReplayWatch::Leave() {
    if (ending_ == Ending::Watching) ending_ = Ending::Left;
    g_replayTap.Stop();
    active_ = false;
    startDue_ = false;
    if (from_ == From::CommandLine) return 1;
    EnableMatchRecording(wasRecording_);
    KeyHold[KEY_ESCAPE] = 1;  // the Esc that left is not a fresh press on the title
    StopSe(BGM_001);
    StopSe(BGM_002);
    g_System->ToTitle();
    return 0;
}

void ReplayWatch::Draw() {
    if (!active_) return;
    if (font_ < 0) font_ = CreateScreenFont(ScreenSmallText);
    const std::uint32_t red = plat::Colour(255, 64, 64);
    const std::uint32_t white = plat::Colour(255, 255, 255);
    char mark[48];
    if (paused_)
        std::snprintf(mark, sizeof mark, "REPLAY  %s", Say("一時停止", "paused"));
    else
        std::snprintf(mark, sizeof mark, "REPLAY  x%d", speed_);
    plat::DrawText(16, 10, mark, red, font_);
    char text[128];
    switch (ending_) {
        case Ending::Watching:
        case Ending::Left: return;
        case Ending::Finished:
            std::snprintf(text, sizeof text, "%s", Say("リプレイ終了    Esc: 戻る", "End of the replay    Esc: back"));
            break;
        case Ending::Diverged:
            std::snprintf(text, sizeof text,
                          Say("%u パス目で記録と食い違いました    Esc: 戻る",
                              "The replay left its recording at pass %u    Esc: back"),
                          divergedPass_);
            break;
    }
    plat::DrawText(400 - plat::TextWidth(text, font_) / 2, 560, text, white, font_);
}
