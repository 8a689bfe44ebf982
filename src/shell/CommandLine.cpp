/*
 * Reads the arguments in two rounds: the first looks only for help and version, the second applies
 * the options in order over the loaded settings. Choices for the window, painting, language and
 * relay go straight to the platform, while the replay and the online match are kept here for the
 * shell to ask for later. The first bad option ends the reading with a message, so options before
 * it have already taken effect when Unusable comes back.
 */
#include "shell/CommandLine.h"

#include <cstdio>
#include <cstring>

#include "online/RoomCode.h"
#include "platform/Settings.h"
#include "platform/Window.h"

#ifndef ZORBLE_VERSION
#define ZORBLE_VERSION "0"
#endif

namespace {

constexpr const char* kUsage =
    "Usage: zorble [OPTION]...\n"
    "Zorble Zan: cut the falling logs and zorbles, leave the missiles alone.\n"
    "\n"
    "  --fullscreen     start fullscreen (F11 or Alt+Enter switches while playing)\n"
    "  --window         start in a window\n"
    "  --lang ja|en     Japanese or English pictures and texts (default: the system's)\n"
    "                   (these three hold for this run; the saved settings stay as they were)\n"
    "  --software       paint every frame on the processor, even with a graphics card\n"
    "  --replay FILE    watch a replay (P pauses, F: x1/x2/x4, Esc ends), then exit;\n"
    "                   exit 1 when it leaves its recording, 2 when it cannot be played\n"
    "  --host           create an online match's room and show its code to tell the other\n"
    "                   player (you play on the right)\n"
    "  --join CODE      join the online match of that room (you play on the left)\n"
    "  --relay URL      the relay online matches meet through (ws://HOST:PORT/; saved)\n"
    "  --help           show this and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Keys: Up/Down and Z in the menus; Z swings (one player); right and left Shift swing\n"
    "(two players); Esc opens the settings; M mutes; F11 or Alt+Enter fullscreen.\n"
    "Settings are kept in $XDG_CONFIG_HOME/zorble/settings.ini (~/.config/zorble/).\n";

// Points into argv once --replay is read, so argv must outlive its use.
const char* g_replay = "";
OnlineAsk g_online;


}  // namespace

const char* ReplayToWatch() { return g_replay; }

const OnlineAsk& OnlineAsked() { return g_online; }

Launch ReadCommandLine(int argc, char** argv) {
    // Help and version win wherever they stand, even after an unknown option or in the place of
    // another option's value, and they answer before the settings are loaded.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return Launch::Done;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("zorble %s\n", ZORBLE_VERSION);
            return Launch::Done;
        }
    }
    // The options must come after this, or the loaded settings would replace them.
    plat::LoadSettings();
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--fullscreen") == 0 || std::strcmp(arg, "--window") == 0) {
            // The letter after the dashes tells the two apart: 'f' in --fullscreen, 'w' in
            // --window.
            plat::ChooseFullscreenForThisRun(arg[2] == 'f');
        } else if (std::strcmp(arg, "--software") == 0) {
            plat::PreferSoftwarePainting(true);
        } else if (std::strcmp(arg, "--replay") == 0) {
            // A missing name and an empty one are both refused, as an empty g_replay means that no
            // replay was asked for.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fputs("zorble: --replay takes a replay file\n", stderr);
                return Launch::Unusable;
            }
            g_replay = argv[++i];
        } else if (std::strcmp(arg, "--host") == 0) {
            g_online.role = OnlineAsk::Role::Host;
        } else if (std::strcmp(arg, "--join") == 0) {
            // A missing code and one that RoomCode turns into nothing end in the same message. The
            // argument is stepped over only once its code is accepted.
            g_online.code = i + 1 < argc ? online::RoomCode(argv[i + 1]) : "";
            if (g_online.code.empty()) {
                std::fputs("zorble: --join takes the room's code, six letters\n", stderr);
                return Launch::Unusable;
            }
            ++i;
            g_online.role = OnlineAsk::Role::Join;
        } else if (std::strcmp(arg, "--relay") == 0) {
            // With no argument left, ChooseRelay gets an empty address and its answer decides.
            const std::string url = i + 1 < argc ? argv[++i] : "";
            if (!plat::ChooseRelay(url)) {
                std::fputs("zorble: --relay takes the relay's address, ws://HOST:PORT/\n", stderr);
                return Launch::Unusable;
            }
        } else if (std::strcmp(arg, "--lang") == 0) {
            const char* lang = i + 1 < argc ? argv[++i] : "";
            if (std::strcmp(lang, "ja") != 0 && std::strcmp(lang, "en") != 0) {
                std::fputs("zorble: --lang takes ja (日本語) or en (English)\n", stderr);
                return Launch::Unusable;
            }
            // Only "ja" and "en" get this far, so the first letter is enough.
            plat::ChooseLanguageForThisRun(lang[0] == 'j' ? plat::Language::Japanese : plat::Language::English);
        } else {
            std::fprintf(stderr, "zorble: unknown option %s (try --help)\n", arg);
            return Launch::Unusable;
        }
    }
    // Checked after the loop, so the clash is found whichever option came first.
    if (g_online.role != OnlineAsk::Role::None && g_replay[0] != '\0') {
        std::fputs("zorble: --replay does not go with --host or --join\n", stderr);
        return Launch::Unusable;
    }
    return Launch::Play;
}
