// The game's entry point and its frame loop, shared by zorble and zorble-sim.
#pragma once

// Watches the loop from outside (zorble-sim's trace). The game itself sets none.
struct LoopObserver {
    void (*afterStartup)() = nullptr;
    // After a pass whose Update ran: drew is false for the pass that chose quit.
    void (*afterPass)(bool drew) = nullptr;
};
extern LoopObserver g_loopObserver;

// 0 after a normal end, -1 when start-up fails.
int GameMain();
