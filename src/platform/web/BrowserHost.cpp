// The browser build's entry point: the game starts, then the browser calls back once a display
// frame and a pass runs when one is due (60 a second whatever the display's rate). Quitting
// ends the game and tells the page, which offers to play again.
#include <emscripten.h>

#include "platform/common/Canvas.h"
#include "platform/common/PassClock.h"
#include "platform/web/TestTrace.h"
#include "shell/GameMain.h"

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
// clang-format on

plat::detail::PassClock g_clock;

void Frame() {
    if (!g_clock.PassDue(emscripten_get_now())) return;
    if (GamePass()) return;
    emscripten_cancel_main_loop();
    JsGameEnded(GameFinish());
}

}  // namespace

int main() {
    if (JsTraceWanted()) plat::web::StartTestTrace();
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
