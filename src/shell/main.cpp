/*
 * Reads the command line, then runs the game with the settings screen turned on, and saves the
 * settings only when it ends with status 0.
 */
#include "platform/Settings.h"
#include "shell/CommandLine.h"
#include "shell/GameMain.h"
#include "shell/SettingsScreen.h"

int main(int argc, char** argv) {
    switch (ReadCommandLine(argc, argv)) {
        case Launch::Done: return 0;
        case Launch::Unusable: return 2;
        case Launch::Play: break;
    }
    SettingsScreen::Enable();
    int status = GameMain();
    if (status == 0) plat::SaveSettings();  // the window's last size and place
    return status;
}
