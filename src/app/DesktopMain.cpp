#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/RelayLink.h"
#include "online/RoomCode.h"
#include "app/SmallFile.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Window.h"
#include "platform/os/UserStorage.h"
#include "replay/Format.h"
#include "shell/CommandLine.h"
#include "shell/GameMain.h"
#include "shell/MatchRecording.h"
#include "shell/OnlineMatch.h"
#include "shell/ReplayWatch.h"
#include "shell/SettingsScreen.h"

#ifdef _WIN32
#include "platform/win/SystemPlaces.h"
#endif

namespace {

// zorble --replay FILE: the replay watched in the window, then the program ends. Nothing of
// the player's is kept meanwhile; a file that cannot be played is one line and status 2.
int WatchReplay(const char* path) {
    std::string bytes;
    std::string error;
    if (!ReadSmallFile(path, "replay", replay::format::kMostFileBytes, bytes, error)) {
        std::fprintf(stderr, "zorble: %s\n", error.c_str());
        return 2;
    }
    if (!g_replayWatch.Load(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), error)) {
        std::fprintf(stderr, "zorble: replay %s: %s\n", path, error.c_str());
        return 2;
    }
    const replay::Replay& r = g_replayWatch.Loaded();
    plat::ChooseLanguageForThisRun(r.start.english ? plat::Language::English : plat::Language::Japanese);
    g_replayWatch.BeforeStartup(ReplayWatch::From::CommandLine);
    if (GameStart() != 0) return 1;
    if (!g_replayWatch.Fits(error)) {
        GameFinish();
        std::fprintf(stderr, "zorble: replay %s: %s\n", path, error.c_str());
        return 2;
    }
    g_replayWatch.AfterStartup(ReplayWatch::From::CommandLine);
    while (GamePass()) {
    }
    GameFinish();
    return g_replayWatch.ExitStatus();
}

// An online match and its way to the relay, kept until the loop is done with the match.
struct OnlineSession {
    OnlineSession(const std::string& room, bool host)
        : relay(plat::TheSettings().Relay(), room, host ? RelayLink::Role::Create : RelayLink::Role::Join),
          match(relay, OnlineMatch::ForPlayer(host)) {}
    RelayLink relay;
    OnlineMatch match;
};
std::unique_ptr<OnlineSession> g_session;

// zorble --host or --join CODE, or the settings screen's Online entry: the online match's
// meeting over the game under way (its data's checksum known by then).
void StartOnline(const OnlineAsk& ask) {
    const bool host = ask.role == OnlineAsk::Role::Host;
    // Six letters from the system's randomness: unguessable enough for a room that lives as long
    // as its creator waits.
    g_onlineRoom = host ? online::NewRoomCode((std::uint64_t{plat::FreshSeed()} << 32) | plat::FreshSeed()) : ask.code;
    // Also on the terminal, for a player who started the game from one.
    if (host) std::printf("zorble: room %s on %s\n", g_onlineRoom.c_str(), plat::TheSettings().Relay());
    std::fflush(stdout);
    g_session.reset();  // the last link closed before the next one opens
    g_session = std::make_unique<OnlineSession>(g_onlineRoom, host);
    g_onlineMatch = &g_session->match;
}

// The game in the window; after an online match the game goes on as ever.
int PlayInWindow(const OnlineAsk& ask) {
    if (GameStart() != 0) return -1;
    if (ask.role != OnlineAsk::Role::None) StartOnline(ask);
    while (GamePass()) {
        if (!g_onlineMatch) g_session.reset();  // the loop let the match go
    }
    if (g_onlineMatch) g_onlineMatch->Leave();
    g_onlineMatch = nullptr;
    g_session.reset();
    return GameFinish();
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    plat::win::Utf8Arguments(argc, argv);
#endif
    switch (ReadCommandLine(argc, argv)) {
        case Launch::Done: return 0;
        case Launch::Unusable: return 2;
        case Launch::Play: break;
    }
    const char* threads = std::getenv("ZORBLE_PAINT_THREADS");  // 1: a software frame painted on the game's thread alone
    plat::SetPaintThreads(threads && std::strcmp(threads, "1") == 0 ? 1 : 2);
    if (ReplayToWatch()[0] != '\0') return WatchReplay(ReplayToWatch());
    SettingsScreen::Enable();
    plat::detail::UseUserFolder(plat::detail::DesktopUserFolder());  // records and replays
    EnableMatchRecording(true);
    SettingsScreen::OfferOnline(StartOnline);
    int status = PlayInWindow(OnlineAsked());
    if (status == 0) plat::SaveSettings();  // the window's last size and place
    return status;
}
