/*
 * Takes a match from its start to an encoded replay. MatchStarted fills the head of g_match and
 * sets g_replayTap recording; MatchOver adds the scores, checksum and recorded stream and encodes
 * it all into g_last. ReseedForMatch has to come before them, as the start handed to MatchStarted
 * carries its seed.
 */
#include "shell/MatchRecording.h"

#include "base/MatchState.h"
#include "platform/Random.h"
#include "replay/ReplayFile.h"
#include "shell/GameIdentity.h"
#include "base/ReplayTap.h"

namespace {

// A match's inputs take a few kilobytes a minute: this holds hours of one.
constexpr std::size_t kMatchStreamBytes = std::size_t{1} << 20;

bool g_on = false;
bool g_recording = false;  // a match under way is being recorded
replay::Replay g_match;    // its start, then its whole replay
std::vector<std::uint8_t> g_last;
bool g_lastValid = false;

}  // namespace

void EnableMatchRecording(bool on) { g_on = on; }

const std::vector<std::uint8_t>* LastMatchReplay() { return g_lastValid ? &g_last : nullptr; }

bool MatchRecordingOn() { return g_on; }

std::uint32_t ReseedForMatch() {
    if (!g_on) return 0;
    const std::uint32_t seed = plat::FreshSeed();
    plat::SeedRandom(seed);
    return seed;
}

void MatchStarted(const replay::Start& start) {
    // Cleared before the early return, so an old replay is withdrawn even when the new match isn't
    // recorded.
    g_lastValid = false;
    // Starting a recording would take the tap away from the replay it is playing.
    if (!g_on || g_replayTap.Current() == ReplayTap::Mode::Playing) return;
    g_match.kind = replay::Kind::Match;
    g_match.gameVersion = GameVersion();
    g_match.dataChecksum = GameDataChecksum();
    g_match.start = start;
    std::uint8_t down[256];
    // The tap needs up or down, not hold counts: a key held for 37 passes becomes 1.
    for (int i = 0; i < 256; ++i) down[i] = start.keyHold[i] != 0 ? 1 : 0;
    g_replayTap.StartRecording(kMatchStreamBytes, start.clockStart, down);
    g_recording = true;
}

void MatchOver(std::uint32_t finalSum) {
    if (g_replayTap.PlayingMatch()) {
        g_replayTap.CheckFinal(finalSum);
        g_replayTap.Stop();
        return;
    }
    if (!g_recording) return;
    g_recording = false;
    g_replayTap.Stop();
    // A full stream may lack the match's end, so no replay is kept; g_lastValid is still false
    // from MatchStarted.
    if (g_replayTap.Recorded().Full()) return;
    g_match.passes = g_replayTap.Pass();
    g_match.scoreP1 = ScoreP1;
    g_match.scoreP2 = ScoreP2;
    g_match.finalChecksum = finalSum;
    g_match.stream = g_replayTap.Recorded().Bytes();
    g_last = replay::EncodeReplay(g_match);
    g_lastValid = true;
}

void MatchAbandoned() {
    if (!g_recording) return;
    g_recording = false;
    g_replayTap.Stop();
}
