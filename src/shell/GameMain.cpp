#include "shell/GameMain.h"

#include "platform/Settings.h"
#include "platform/Window.h"
#include "shell/Icon.h"
#include "base/Input.h"
#include "platform/Input.h"
#include "shell/OnlineMatch.h"
#include "shell/OnlineScreen.h"
#include "shell/PickedReplay.h"
#include "shell/ReplayWatch.h"
#include "shell/SYSTEM_C.h"

LoopObserver g_loopObserver;

namespace {

bool g_captionShown = false;
plat::Language g_captionLanguage = plat::Language::Japanese;

// The window's title speaks the game's language, and follows a change on the settings screen.
void ShowCaption() {
    const plat::Language language = plat::TheSettings().language;
    if (g_captionShown && language == g_captionLanguage) return;
    plat::SetWindowCaption(language == plat::Language::English ? "Zorble Zan" : "ゾーブル斬");
    g_captionShown = true;
    g_captionLanguage = language;
}

// An online match runs its own passes until its end is final: true for a frame it took. The
// result screen after it, or the title after a meeting that came to nothing, are the loop's.
bool RunOnline(OnlineMatch& match) {
    switch (match.Now()) {
        case OnlineMatch::Stage::Meeting:
        case OnlineMatch::Stage::Playing: {
            std::uint8_t down[256];
            plat::GetKeyStates(down);
            if (match.Now() == OnlineMatch::Stage::Meeting && down[KEY_ESCAPE]) {
                match.Leave();
                KeyHold[KEY_ESCAPE] = 1;  // the Esc that left is not a fresh press on the title
            }
            if (match.Frame()) {
                match.Paint();
                g_onlineScreen.DrawRoundTrip(match.RoundTripMs());
            } else if (match.Now() == OnlineMatch::Stage::Meeting) {
                g_onlineScreen.DrawMeeting(match, g_onlineRoom);
            }
            ShowCaption();
            return true;
        }
        case OnlineMatch::Stage::Failed:
            if (match.Why() != online::Peer::Ending::Finished) g_onlineScreen.Notice(OnlineScreen::Failure(match));
            if (match.Begun()) {
                g_System->ShowResultEarly();
            } else {
                g_System->ToTitle();
            }
            g_onlineMatch = nullptr;
            return false;
        case OnlineMatch::Stage::Over:
            match.AfterEnd();
            if (match.Settled() && SceneState == Scene::Title) g_onlineMatch = nullptr;
            return false;
    }
    return false;
}

}  // namespace

bool GamePass() {
    if (plat::Present() != 0) return false;
    if (plat::ProcessMessages() != 0) return false;
    plat::ClearScreen();
    if (g_onlineMatch && RunOnline(*g_onlineMatch)) return true;
    // A replay being watched plays its own passes; the player's keys only steer the watching.
    if ((g_replayWatch.Active() ? g_replayWatch.Update() : g_System->Update()) != 0) {
        if (g_loopObserver.afterPass) g_loopObserver.afterPass(false);
        return false;
    }
    if (g_System->watchAsked) {
        g_System->watchAsked = false;
        g_replayWatch.Take(PickedReplay());
        g_replayWatch.AfterStartup(ReplayWatch::From::Game);
    }
    g_System->Draw();
    g_replayWatch.Draw();
    g_onlineScreen.DrawNotice();
    ShowCaption();
    if (g_loopObserver.afterPass) g_loopObserver.afterPass(true);
    return true;
}

int GameStart() {
    plat::SetWindowIcon(kIcon103, kIcon103Size);
    g_captionShown = false;
    ShowCaption();
    g_System = new SYSTEM_C();
    if (g_System->Init() != 0) {
        g_System->Term();
        delete g_System;
        g_System = nullptr;
        return -1;
    }
    if (g_loopObserver.afterStartup) g_loopObserver.afterStartup();
    return 0;
}

int GameFinish() {
    g_System->Term();
    delete g_System;
    g_System = nullptr;
    return 0;
}

int GameMain() {
    if (GameStart() != 0) return -1;
    while (GamePass()) {
    }
    return GameFinish();
}
