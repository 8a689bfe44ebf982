/*
 * Records a run into a replay file, or plays a replay and checks that the game still agrees with
 * it. Prepare picks the role that the other functions act on, and g_replayTap carries the recorded
 * or played input. A run's replay starts in Begin, a match's only in AfterStartup. AfterPass keeps
 * the latest checksum, which Finish stores in a recording or compares at the end of a play.
 */
#include "app/SimReplay.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/SmallFile.h"
#include "platform/Window.h"
#include "replay/Format.h"
#include "replay/ReplayFile.h"
#include "shell/GameIdentity.h"
#include "base/ReplayTap.h"
#include "shell/SYSTEM_C.h"

namespace simreplay {

namespace {

// A run records until its inputs outgrow this (a day of play); the replay is then not written.
constexpr std::size_t kRunStreamBytes = replay::format::kMostStreamBytes;

enum class Role { None, Recording, Playing };
Role g_role = Role::None;
// The caller's own options, written by Prepare and read again as late as Finish, so they must
// outlive the run.
SimOptions* g_options = nullptr;
std::string g_recordPath;
std::FILE* g_recordFile = nullptr;
replay::Replay g_replay;
std::uint32_t g_lastSum = 0;     // the state checksum after the last pass whose Update ran
// Without this a play stopped early would have its last checksum compared with that of a pass it
// never reached.
bool g_replayEnded = false;      // the run went as far as the replay

}  // namespace

bool Prepare(SimOptions& o, const std::string& recordPath, std::string& error) {
    g_options = &o;
    // Recording wins when both paths are given. The file is opened before the run, so an
    // unwritable path fails at once and not after a long play.
    if (!recordPath.empty()) {
        g_recordPath = o.recordPath;
        g_recordFile = CreateOutputFile(recordPath);
        if (!g_recordFile) return error = "cannot write replay " + o.recordPath + ": " + std::strerror(errno), false;
        g_role = Role::Recording;
        return true;
    }
    if (o.replayPath.empty()) return true;
    std::string bytes;
    if (!ReadSmallFile(o.replayPath, "replay", replay::format::kMostFileBytes, bytes, error)) return false;
    if (!replay::DecodeReplay(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), g_replay, error))
        return error = "replay " + o.replayPath + ": " + error, false;
    g_role = Role::Playing;
    const replay::Start& s = g_replay.start;
    o.english = s.english;
    // A match replay takes over only the language here. The rest of its start goes to
    // StartMatchFrom once start-up is over.
    if (g_replay.kind == replay::Kind::Run) {
        o.seed = s.seed;
        o.fps = static_cast<int>(s.fps);
        o.clockStart = s.clockStart;
        o.settingsScreen = s.settingsScreen;
    }
    return true;
}

bool Fits(std::string& error) {
    if (g_role != Role::Playing) return true;
    if (replay::ReplayFits(g_replay, GameVersion(), GameDataChecksum(), error)) return true;
    return error = "replay " + g_options->replayPath + ": " + error, false;
}

void Begin() {
    const std::uint8_t none[256] = {};
    if (g_role == Role::Recording) g_replayTap.StartRecording(kRunStreamBytes, g_options->clockStart, none);
    if (g_role == Role::Playing && g_replay.kind == replay::Kind::Run) g_replayTap.StartPlaying(g_replay);
}

void AfterStartup() {
    if (g_role != Role::Playing || g_replay.kind != replay::Kind::Match) return;
    // The match is set up first and the tap starts after it, so start-up does not use up any of
    // the match's recorded input.
    g_System->StartMatchFrom(g_replay.start);
    g_replayTap.StartPlaying(g_replay);
}

void AfterPass() {
    if (g_role != Role::None) g_lastSum = g_replayTap.Checksum();
}

bool EndsAt(int pass, const char*& end, long long& endPass) {
    if (g_role != Role::Playing) return false;
    // Checked before the pass count, so a play that differs on its last pass ends as "diverged"
    // and not as "passes".
    if (g_replayTap.Disagreed()) {
        end = "diverged";
        endPass = pass;
        return true;
    }
    // With 100 passes in the replay, pass 100 is still played and the step of pass 101 ends the
    // run. endPass is then 101 for a run that was closed, and 100 otherwise.
    if (static_cast<std::uint32_t>(pass) <= g_replay.passes) return false;
    g_replayEnded = true;
    const bool closed = g_replay.kind == replay::Kind::Run && g_replay.end == replay::RunEnd::Closed;
    end = closed ? "closed" : "passes";
    endPass = closed ? pass : pass - 1;
    return true;
}

int Finish(const char* end, long long endPass) {
    if (g_role == Role::Recording) {
        g_replayTap.Stop();
        replay::Replay r;
        r.kind = replay::Kind::Run;
        r.gameVersion = GameVersion();
        r.dataChecksum = GameDataChecksum();
        r.start.seed = g_options->seed;
        r.start.fps = static_cast<std::uint32_t>(g_options->fps);
        r.start.clockStart = g_options->clockStart;
        r.start.english = g_options->english;
        r.start.settingsScreen = g_options->settingsScreen;
        // Any end word other than "quit" or "closed" is stored as Passes.
        r.end = std::strcmp(end, "quit") == 0     ? replay::RunEnd::Quit
                : std::strcmp(end, "closed") == 0 ? replay::RunEnd::Closed
                                                  : replay::RunEnd::Passes;
        r.passes = g_replayTap.Pass();
        r.finalChecksum = g_lastSum;
        r.scoreP1 = ScoreP1;
        r.scoreP2 = ScoreP2;
        // A stream that outgrew its bound is not encoded. The file, already emptied when it was
        // opened, stays empty and the exit status is 1.
        bool written = !g_replayTap.Recorded().Full();
        if (written) {
            r.stream = g_replayTap.Recorded().Bytes();
            const std::vector<std::uint8_t> bytes = replay::EncodeReplay(r);
            written = std::fwrite(bytes.data(), 1, bytes.size(), g_recordFile) == bytes.size();
        }
        // fclose comes first in the condition so that the file is closed whatever happened before.
        written = std::fclose(g_recordFile) == 0 && written;
        g_recordFile = nullptr;
        if (!written) {
            std::fprintf(stderr, "zorble-sim: cannot write replay %s\n", g_recordPath.c_str());
            return 1;
        }
        return 0;
    }
    if (g_role != Role::Playing) return 0;
    (void)endPass;
    // The game quitting by itself is the end a quitting run's replay holds.
    if (std::strcmp(end, "quit") == 0) g_replayEnded = true;
    // CheckFinal can itself find a difference, so Disagreed is read only after it.
    if (g_replayEnded && g_replayTap.Current() == ReplayTap::Mode::Playing) g_replayTap.CheckFinal(g_lastSum);
    g_replayTap.Stop();
    if (!g_replayTap.Disagreed()) return 0;
    std::fprintf(stderr, "zorble-sim: the play leaves replay %s at pass %u: its state differs from the recording's\n",
                 g_options->replayPath.c_str(), g_replayTap.DisagreedAt());
    return 1;
}

}  // namespace simreplay
