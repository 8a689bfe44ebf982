// The real game in its window, timed to its first drawn frame: the game's own start-up and
// first pass, untouched; the loop's watcher presents that pass's picture and reports.
#include "ProbeClock.h"
#include "platform/Window.h"
#include "shell/GameMain.h"

namespace {

std::int64_t g_start = 0;

void AfterPass(bool drew) {
    if (!drew) return;
    plat::Present();  // the loop would present it first thing in the next pass
    startup::ReportAndExit(g_start);
}

}  // namespace

int main(int argc, char** argv) {
    g_start = startup::StartFromArgs(argc, argv);
    g_loopObserver.afterPass = AfterPass;
    return GameMain() == 0 ? 2 : 1;  // reaching here means no frame was drawn
}
