#include "shell/GameMain.h"

#include "platform/Window.h"
#include "shell/Icon.h"
#include "shell/SYSTEM_C.h"

LoopObserver g_loopObserver;

namespace {

void RunFrameLoop() {
    for (;;) {
        if (plat::Present() != 0) return;
        if (plat::ProcessMessages() != 0) return;
        plat::ClearScreen();
        plat::ClearDebugText();
        if (g_System->Update() != 0) {
            if (g_loopObserver.afterPass) g_loopObserver.afterPass(false);
            return;
        }
        g_System->Draw();
        if (g_loopObserver.afterPass) g_loopObserver.afterPass(true);
    }
}

}  // namespace

int GameMain() {
    plat::SetWindowIcon(kIcon103, kIcon103Size);
    plat::SetWindowCaption("ゾーブル斬");
    g_System = new SYSTEM_C();
    if (g_System->Init() != 0) {
        g_System->Term();
        delete g_System;
        g_System = nullptr;
        return -1;
    }
    if (g_loopObserver.afterStartup) g_loopObserver.afterStartup();
    RunFrameLoop();
    g_System->Term();
    delete g_System;
    g_System = nullptr;
    return 0;
}
