// The shell's comforts (the settings screen, how to play) appear only where the host asks for
// them: the game's window and page do, zorble-sim only with --settings-screen, so its traces
// stay the game's own.
#pragma once

void EnableComforts();
bool ComfortsEnabled();
