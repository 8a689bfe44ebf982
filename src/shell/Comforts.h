// The shell's comforts (the settings screen, how to play) appear only where the host asks for
// them: the game's window and page do, zorble-sim only with --settings-screen, so its traces
// stay the game's own.
#pragma once

void EnableComforts();
bool ComfortsEnabled();

// What the comforts change is kept in the player's settings, except while a replay plays:
// a watched run's settings screen is the recorded player's, nothing of it the viewer's.
void KeepSettings();
