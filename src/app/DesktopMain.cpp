#include <cstdlib>
#include <cstring>

#include "platform/Settings.h"
#include "platform/Window.h"
#include "platform/os/UserStorage.h"
#include "shell/CommandLine.h"
#include "shell/GameMain.h"
#include "shell/MatchRecording.h"
#include "shell/SettingsScreen.h"

int main(int argc, char** argv) {
    switch (ReadCommandLine(argc, argv)) {
        case Launch::Done: return 0;
        case Launch::Unusable: return 2;
        case Launch::Play: break;
    }
    const char* threads = std::getenv("ZORBLE_PAINT_THREADS");  // 1: a software frame painted on the game's thread alone
    plat::SetPaintThreads(threads && std::strcmp(threads, "1") == 0 ? 1 : 2);
    SettingsScreen::Enable();
    plat::detail::UseUserFolder(plat::detail::DesktopUserFolder());  // records and replays
    EnableMatchRecording(true);
    int status = GameMain();
    if (status == 0) plat::SaveSettings();  // the window's last size and place
    return status;
}
