#include "shell/GameMain.h"

#include "platform/Settings.h"
#include "platform/Window.h"
#include "shell/Icon.h"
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

}  // namespace

bool GamePass() {
    if (plat::Present() != 0) return false;
    if (plat::ProcessMessages() != 0) return false;
    plat::ClearScreen();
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
