// The browser build's entry point: the game starts, then the browser calls back once a display
// frame and a pass runs when one is due (60 a second whatever the display's rate). Quitting
// ends the game and tells the page, which offers to play again. In the page's test mode a
// pass runs without waiting for the clock, and the loop stops at each frame the test asks for.
// A replay the page was handed is watched instead of a game, and the page is told how it went.
// From the title the page can start an online match, through the relay that served it.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/PageTest.h"
#include "app/PageTrace.h"
#include "app/RelayLink.h"
#include "online/RoomCode.h"
#include "base/MatchState.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Storage.h"
#include "platform/core/Canvas.h"
#include "platform/core/PassClock.h"
#include "platform/web/PageFrame.h"
#include "platform/web/TestMode.h"
#include "replay/Format.h"
#include "shell/GameMain.h"
#include "shell/MatchRecording.h"
#include "shell/OnlineMatch.h"
#include "shell/HowToPlay.h"
#include "shell/ReplayWatch.h"
#include "shell/SYSTEM_C.h"
#include "shell/SettingsScreen.h"
#include "title/Title_C.h"

namespace {

// clang-format off
EM_JS(void, JsGameEnded, (int code), {
    if (Module.onGameEnded) Module.onGameEnded(code);
});

EM_JS(int, JsTraceWanted, (), {
    return new URLSearchParams(location.search).get('trace') === '1' ? 1 : 0;
});

EM_JS(void, JsNotice, (const char* text), {
    if (Module.onNotice) Module.onNotice(UTF8ToString(text));
});

EM_JS(int, JsWatchWanted, (), {
    return Module.zorbleWatch ? 1 : 0;
});

EM_JS(void, JsShotReady, (int pass), {
    Module.zorbleShot = pass;
    if (Module.onShot) Module.onShot(pass);
});

// The relay beside the page: the same host and folder, wss:// for an https:// page.
EM_JS(char*, JsRelayAddress, (), {
    var u = new URL('./', location.href);
    return allocateUTF8((u.protocol === 'https:' ? 'wss://' : 'ws://') + u.host + u.pathname);
});

// The room the page asks to join (anyone's text: RelayLink checks it), and the room it is in.
EM_JS(char*, JsRoomAsked, (), {
    var room = Module.zorbleRoom;
    return allocateUTF8((typeof room === 'string' ? room : "").slice(0, 16));
});
EM_JS(void, JsRoomTaken, (const char* room), {
    Module.zorbleRoom = UTF8ToString(room);
});
// clang-format on

using plat::web::TestMode;

plat::detail::PassClock g_clock;
bool g_watching = false;

// The online match the page started, until the game lets it go (back at the title), and the
// scores of the last one once its end was final.
struct PageOnline {
    std::unique_ptr<RelayLink> relay;
    std::unique_ptr<OnlineMatch> match;
    bool scored = false;
    std::uint32_t scores[2] = {};
};
PageOnline g_online;

std::string TakenString(char* text) {
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

void FollowOnline() {
    if (!g_online.match) return;
    if (g_onlineMatch != g_online.match.get()) {
        g_online.match.reset();
        g_online.relay.reset();
        return;
    }
    if (g_online.match->Now() == OnlineMatch::Stage::Over && !g_online.scored) {
        g_online.scored = true;
        g_online.scores[0] = ScoreP1;
        g_online.scores[1] = ScoreP2;
    }
}

// Where the page puts the replay file it was handed.
constexpr const char* kWatchedFile = "/watch.zrp";

// The test mode runs passes back to back for about this long a callback.
constexpr double kTestSliceMs = 12;

// Pictures are decoded as they are first needed, so a damaged one may be found at any pass.
void NoticeFailedPictures() {
    static bool noticed = false;
    if (noticed || plat::detail::Canvas::Get().FailedLoads() == 0) return;
    noticed = true;
    JsNotice("Some pictures could not be read from data.dat: the game plays without them.");
}

// False when the game ended.
bool Pass() {
    const bool on = GamePass();
    NoticeFailedPictures();
    FollowOnline();
    if (on) return true;
    emscripten_cancel_main_loop();
    const int status = GameFinish();
    JsGameEnded(g_watching ? g_replayWatch.ExitStatus() : status);
    return false;
}

void Frame() {
    if (!TestMode::On()) {
        // Shown as soon as drawn, not at the next pass: a frame less between a press and its
        // picture, and the first screen up without waiting a frame behind its own drawing.
        if (g_clock.PassDue(emscripten_get_now()) && Pass()) plat::web::ShowDrawnFrame();
        return;
    }
    for (double end = emscripten_get_now() + kTestSliceMs; emscripten_get_now() < end;) {
        if (!Pass()) return;
        if (TestMode::ShotDue()) {
            plat::web::ShowFrame();
            emscripten_pause_main_loop();
            JsShotReady(TestMode::Pass());
            return;
        }
    }
}

// The page's replay file, read whole within the format's bound; false with a notice.
bool LoadWatchedReplay() {
    std::FILE* f = std::fopen(kWatchedFile, "rb");
    const long size = f && std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
    std::string error = size < 0 ? "no replay file" : size > static_cast<long>(replay::format::kMostFileBytes) ? "too large" : "";
    std::vector<std::uint8_t> bytes(error.empty() ? static_cast<std::size_t>(size) : 0);
    if (error.empty() && (std::fseek(f, 0, SEEK_SET) != 0 || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()))
        error = "unreadable";
    if (f) std::fclose(f);
    if (error.empty() && g_replayWatch.Load(bytes.data(), bytes.size(), error)) return true;
    JsNotice(("The replay cannot be played: " + error + ".").c_str());
    JsGameEnded(2);
    return false;
}

}  // namespace

// The replay the page's download button saves: the one chosen on the Records page while it
// shows, else the last match's. The size call finds it, and its bytes and file name stay put
// until the next; -1 when the chosen one is gone from the page's storage.
static std::vector<std::uint8_t> g_offeredReplay;
static std::string g_offeredName;  // empty for the last match's: the page names it by the time

extern "C" EMSCRIPTEN_KEEPALIVE int zorble_offered_replay_size() {
    g_offeredReplay.clear();
    g_offeredName.clear();
    const std::string chosen = g_watching ? std::string() : g_settingsScreen.ChosenReplay();
    if (!chosen.empty()) {
        std::string error;
        if (!plat::ReadUserFile(chosen, replay::format::kMostFileBytes, g_offeredReplay, error)) return -1;
        g_offeredName = chosen.substr(chosen.rfind('/') + 1);
    } else if (const std::vector<std::uint8_t>* last = LastMatchReplay()) {
        g_offeredReplay = *last;
    }
    return static_cast<int>(g_offeredReplay.size());
}
extern "C" EMSCRIPTEN_KEEPALIVE const std::uint8_t* zorble_offered_replay() { return g_offeredReplay.data(); }
extern "C" EMSCRIPTEN_KEEPALIVE const char* zorble_offered_replay_name() { return g_offeredName.c_str(); }

// The page is about to drop this game for another (a replay to watch): the loop stops here.
extern "C" EMSCRIPTEN_KEEPALIVE void zorble_stop() { emscripten_cancel_main_loop(); }

// Which touch controls the page shows, by number for the page script.
enum class TouchLayout : int {
    Menus = 0,       // every screen but a match's play: a pad of arrows, OK and back
    OnePlayer = 1,   // one large swing area
    TwoPlayers = 2,  // each half of the screen its player's swing area
};

extern "C" EMSCRIPTEN_KEEPALIVE int zorble_touch_layout() {
    TouchLayout layout = g_watching || g_settingsScreen.IsOpen() || SceneState != Scene::Match ? TouchLayout::Menus
                         : PlayMode == Mode::TwoPlayers                                        ? TouchLayout::TwoPlayers
                                                                                               : TouchLayout::OnePlayer;
    return static_cast<int>(layout);
}

// The title menu while it takes keys, as its level times 3 plus its highlighted entry; -1 on
// any other screen. The page turns a tap on an entry into arrow presses.
extern "C" EMSCRIPTEN_KEEPALIVE int zorble_title_menu() {
    const Title_C* title = g_System ? g_System->titleScene : nullptr;
    if (g_watching || !title || SceneState != Scene::Title || g_settingsScreen.IsOpen() || g_howToPlay.IsOpen() ||
        title->fade <= 254)
        return -1;
    return title->level * 3 + title->cursor;
}

// The settings screen's entries while they show: the highlighted entry's row, and the row
// drawn at line y of the picture; -1 on any other screen or page, or off the entries. The page
// turns a tap on an entry into arrow presses.
extern "C" EMSCRIPTEN_KEEPALIVE int zorble_settings_cursor() { return g_watching ? -1 : g_settingsScreen.CursorRow(); }
extern "C" EMSCRIPTEN_KEEPALIVE int zorble_settings_row_at(int y) { return g_watching ? -1 : g_settingsScreen.RowAt(y); }

// How an online match from the page goes.
enum class PageOnlineAnswer : int {
    Started = 1,
    NotNow = 0,   // only from the title, one match at a time
    BadCode = -1,
};

// Starts an online match from the title: hosting a fresh room (host 1) or joining the room in
// Module.zorbleRoom. The room's code is put in Module.zorbleRoom.
extern "C" EMSCRIPTEN_KEEPALIVE int zorble_online_start(int host) {
    PageOnlineAnswer answer = PageOnlineAnswer::Started;
    const std::string room =
        host ? online::NewRoomCode((std::uint64_t{plat::FreshSeed()} << 32) | plat::FreshSeed())
             : online::RoomCode(TakenString(JsRoomAsked()));
    if (g_watching || TestMode::On() || !g_System || g_onlineMatch || g_online.match || SceneState != Scene::Title ||
        g_settingsScreen.IsOpen() || g_howToPlay.IsOpen())
        answer = PageOnlineAnswer::NotNow;
    else if (room.empty())
        answer = PageOnlineAnswer::BadCode;
    if (answer != PageOnlineAnswer::Started) return static_cast<int>(answer);
    g_onlineRoom = room;
    JsRoomTaken(room.c_str());
    g_online.relay = std::make_unique<RelayLink>(TakenString(JsRelayAddress()), room,
                                                 host ? RelayLink::Role::Create : RelayLink::Role::Join);
    g_online.match = std::make_unique<OnlineMatch>(*g_online.relay, OnlineMatch::ForPlayer(host));
    g_online.scored = false;
    g_onlineMatch = g_online.match.get();
    return static_cast<int>(answer);
}

// The page's online match: its OnlineMatch::Stage as a number, -1 when none runs.
extern "C" EMSCRIPTEN_KEEPALIVE int zorble_online_stage() {
    return g_online.match ? static_cast<int>(g_online.match->Now()) : -1;
}

// The last online match's final score of the right-hand (1) or left-hand (2) player; -1 before
// any ended.
extern "C" EMSCRIPTEN_KEEPALIVE int zorble_online_score(int player) {
    if (!g_online.scored || player < 1 || player > 2) return -1;
    return static_cast<int>(g_online.scores[player - 1]);
}

extern "C" EMSCRIPTEN_KEEPALIVE void zorble_test_resume() {
    if (TestMode::On()) emscripten_resume_main_loop();
}

int main() {
    std::string error;
    if (!StartPageTest(error)) {
        JsNotice(("Test mode: " + error).c_str());
        JsGameEnded(-1);
        return 0;
    }
    g_watching = !TestMode::On() && JsWatchWanted();
    if (g_watching) {
        // The player's sound settings; the replay's language; nothing recorded or kept.
        if (!LoadWatchedReplay()) return 0;
        plat::LoadSettings();
        plat::TheSettings().language =
            g_replayWatch.Loaded().start.english ? plat::Language::English : plat::Language::Japanese;
        plat::ApplySettings();
        g_replayWatch.BeforeStartup(ReplayWatch::From::CommandLine);
    } else if (!TestMode::On()) {
        // The player's settings and the settings screen; the test mode plays as zorble-sim.
        plat::LoadSettings();
        SettingsScreen::Enable();
        plat::ApplySettings();
        EnableMatchRecording(true);
    }
    if (JsTraceWanted()) StartPageTrace();
    if (GameStart() != 0) {
        JsNotice("The game could not start.");
        JsGameEnded(-1);
        return 0;
    }
    if (g_watching) {
        std::string error;
        if (!g_replayWatch.Fits(error)) {
            JsNotice(("The replay cannot be played: " + error + ".").c_str());
            JsGameEnded(2);
            return 0;
        }
        g_replayWatch.AfterStartup(ReplayWatch::From::CommandLine);
    }
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
