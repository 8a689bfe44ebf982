// zorble-sim: the game's own frame loop run off-screen, driven by a key script, traced.
#pragma once

// The whole program: parses the arguments, runs the game, writes the trace. Returns the
// process exit status.
int SimMain(int argc, char** argv);
