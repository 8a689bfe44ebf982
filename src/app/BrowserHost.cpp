// The browser build's entry point: the game starts, then the browser calls back once a display
// frame and a pass runs when one is due (60 a second whatever the display's rate). Quitting
// ends the game and tells the page, which offers to play again. In the page's test mode a
// pass runs without waiting for the clock, and the loop stops at each frame the test asks for.
#include <emscripten.h>

#include <string>

#include "app/PageTest.h"
#include "app/PageTrace.h"
#include "platform/Settings.h"
#include "platform/core/Canvas.h"
#include "platform/core/PassClock.h"
#include "platform/web/PageFrame.h"
#include "platform/web/TestMode.h"
#include "shell/GameMain.h"
#include "shell/MatchRecording.h"
#include "shell/SettingsScreen.h"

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

EM_JS(void, JsShotReady, (int pass), {
    Module.zorbleShot = pass;
    if (Module.onShot) Module.onShot(pass);
});
// clang-format on

using plat::web::TestMode;

plat::detail::PassClock g_clock;

// The test mode runs passes back to back for about this long a callback.
constexpr double kTestSliceMs = 12;

// False when the game ended.
bool Pass() {
    if (GamePass()) return true;
    emscripten_cancel_main_loop();
    JsGameEnded(GameFinish());
    return false;
}

void Frame() {
    if (!TestMode::On()) {
        if (g_clock.PassDue(emscripten_get_now())) Pass();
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

}  // namespace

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
    if (!TestMode::On()) {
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
    if (plat::detail::Canvas::Get().FailedLoads() > 0)
        JsNotice("Some pictures could not be read from data.dat: the game plays without them.");
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
