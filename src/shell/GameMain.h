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

// The same run in steps, for a host that owns the loop and calls back once a frame (the
// browser): GameStart, then GamePass until it returns false, then GameFinish.
// GameStart is 0 or -1 like GameMain; after -1 nothing else is called.
int GameStart();
bool GamePass();
int GameFinish();
