/*
 * Runs the game off-screen from start to exit status. SimMain reads the options and script, opens
 * the outputs, enters the data folder, installs the callbacks and hands control to the game's
 * loop. The loop then calls OnMessages, which presses the scripted keys or ends the run, and
 * AfterPass, which writes the trace, saves frames and runs the sync test. They all share g_run,
 * where the callbacks leave how and at which pass the run ended. An online run leaves most of this
 * to simonline and ends through OnlineEnd instead.
 */
#include "app/Sim.h"

#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "app/SimOnline.h"
#include "app/SimReplay.h"
#include "app/SmallFile.h"
#include "app/SyncTest.h"
#include "sim/Options.h"
#include "sim/TraceWriter.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Window.h"
#include "platform/offscreen/Offscreen.h"
#include "shell/GameMain.h"
#include "shell/SettingsScreen.h"

#ifdef _WIN32
#include "platform/win/SystemPlaces.h"
#endif

namespace {

constexpr const char* kUsage =
    "Usage: zorble-sim [OPTION]...\n"
    "Runs the game off-screen on a simulated clock and a scripted keyboard; writes a JSON trace\n"
    "line per pass.\n"
    "\n"
    "  --passes N          stop after pass N (otherwise when the game quits)\n"
    "  --script FILE|-     key script: lines 'PASS +KEY -KEY close'\n"
    "  --trace FILE|-      the trace; --trace-draws adds every draw call\n"
    "  --shot PASS[,PASS]  save those passes' frames as DIR/pass-NNNNNN.png\n"
    "  --shot-every N      every Nth pass's frame\n"
    "  --shot-dir DIR      where the frames go (default .)\n"
    "  --seed N            the random generator's seed (default 1)\n"
    "  --fps N             the simulated display rate (default 60)\n"
    "  --clock-start MS    the clock's first reading (default 0)\n"
    "  --data DIR          the folder holding data.dat or data/ (default the built game's)\n"
    "  --lang ja|en        the game's language (default ja)\n"
    "  --settings-screen   Esc opens the settings screen, as in the game's window\n"
    "  --records DIR       keep records and replays in DIR, with the records scenes\n"
    "  --no-pixels         draw nothing into the picture (no shots)\n"
    "  --sync-test N       after every pass, put back the state of N (1..8) passes before and\n"
    "                      play them again unseen: each must come out as the first time\n"
    "  --record FILE       write the run's replay to FILE\n"
    "  --replay FILE       play a replay (its seed, clock, rate, language and keys) and check\n"
    "                      it; not with --seed, --fps, --clock-start or --script\n"
    "  --online URL        play one side of an online two-player match through the relay at\n"
    "                      URL (ws://HOST:PORT/), in real time; one trace line per final pass\n"
    "  --room CODE         the match's room: six letters\n"
    "  --side 1|2          1: the right-hand player (right Shift), who creates the room and\n"
    "                      chooses the seed; 2: the left-hand player (left Shift), who joins\n"
    "  --link FAULTS       a bad link on this side's sending: delay=MS,jitter=MS,drop=PCT,seed=S\n"
    "  --help              show this and exit\n"
    "\n"
    "Exit status: the game's (0 after a normal end), 1 when the trace, a frame or the replay\n"
    "cannot be written, a pass played again differs, a replay's play disagrees with it or an\n"
    "online match ends early (the other player left, the games differ, the relay), 2\n"
    "for unusable arguments, scripts or replays.\n";

// One run's state, reached from the loop's callbacks.
struct Run {
    SimOptions opt;
    TraceWriter* trace = nullptr;
    std::size_t nextAction = 0;  // actions are sorted by pass
    // How the run ended, as the trace's final line gives it. "quit" stands unless a callback or
    // SimMain puts another word here.
    const char* end = "quit";
    long long endPass = 0;
    long long lastPass = 0;  // the pass whose Update ran last
    // Later frames are still tried after a failure; SimMain reports this one and returns 1.
    std::string failedShot;  // the first frame that could not be saved
    int lastActionPass = 0;  // the script's last key change
    SyncTest* syncTest = nullptr;
    std::FILE* traceFile = nullptr;  // an online run's, closed at its end
    std::string recordPath;
    long long desyncPass = 0;  // the first pass that came out differently when played again
};
Run g_run;

// SimMain changes to the data folder before the game runs, so paths given relative to the starting
// folder are made absolute first. An empty path and "-" are not file names and stay as they are.
std::string Absolute(const std::string& path) {
    if (path.empty() || path == "-" || path[0] == '/') return path;
#ifdef _WIN32
    // Both \\server\share and C:\runs count as absolute here.
    if (path[0] == '\\' || (path.size() > 1 && path[1] == ':')) return path;
#endif
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

// A key script is a small text: a file this large is not one.
constexpr std::size_t kMostScriptBytes = std::size_t{16} << 20;

// The message step of each pass: the script's keys for this pass, or the window closing.
int OnMessages(int pass) {
    Run& r = g_run;
    // Online, only the match decides when to stop: the script, --passes and replay checks below
    // are not reached.
    if (simonline::Active()) return simonline::Over() ? 1 : 0;
    if (r.desyncPass > 0) return 1;
    // A replay's end is asked about before --passes and the script.
    if (simreplay::EndsAt(pass, r.end, r.endPass)) {
        if (r.trace && std::strcmp(r.end, "passes") != 0) r.trace->Discard();
        return 1;
    }
    // With --passes 3 the message step of pass 4 stops the run, and the end is given as pass 3. A
    // negative value sets no limit.
    if (r.opt.passes >= 0 && pass > r.opt.passes) {
        r.end = "passes";
        r.endPass = r.opt.passes;
        return 1;
    }
    if (pass == r.lastActionPass + 1 && !EndsByItself(r.opt))
        std::fprintf(stderr,
                     "zorble-sim: the script ended at pass %d with no close, and no --passes was given: "
                     "the run goes on until the game quits\n",
                     r.lastActionPass);
    bool close = false;
    // Relies on the actions being sorted by pass. With actions at passes 2, 2 and 5, pass 2
    // applies the first two and leaves nextAction at the third. An action for a pass already gone
    // by is used up without touching the keyboard.
    while (r.nextAction < r.opt.actions.size() && r.opt.actions[r.nextAction].pass <= pass) {
        const KeyAction& a = r.opt.actions[r.nextAction++];
        if (a.pass < pass) continue;
        // A negative scan code stands for the script's "close". The loop still applies this pass's
        // other keys before the run ends.
        if (a.scanCode < 0)
            close = true;
        else
            plat::offscreen::SetKey(a.scanCode, a.down);
    }
    if (close) {
        r.end = "closed";
        r.endPass = pass;
        if (r.trace) r.trace->Discard();
        return 1;
    }
    return 0;
}

bool WantsShot(long long pass) {
    const SimOptions& o = g_run.opt;
    // The test for a positive shotEvery also keeps the remainder from dividing by zero. With
    // --shot-every 10 the frames are those of passes 10, 20 and so on.
    return o.shots.count(pass) > 0 || (o.shotEvery > 0 && pass % o.shotEvery == 0);
}

void AfterStartup() {
    if (simonline::Active()) return;  // its trace starts with the match
    simreplay::AfterStartup();
    // Pass 0 is the startup, so the first real pass is traced as 1 or later.
    if (g_run.trace) g_run.trace->WritePass(0, plat::Millis());
    if (g_run.syncTest) g_run.syncTest->Start();
}

void AfterPass(bool drew) {
    if (simonline::Active()) return;  // the result screen after an online match is not traced
    long long pass = plat::offscreen::Presents();
    g_run.lastPass = pass;
    simreplay::AfterPass();
    if (g_run.trace) g_run.trace->WritePass(pass, plat::Millis());
    // A pass that drew nothing saves no frame, even when its number was asked for.
    if (drew && WantsShot(pass)) {
        // The longest name fits: 6 characters of "/pass-", up to 20 for the number, 4 of ".png"
        // and the closing zero make 31. Pass 42 gives /pass-000042.png.
        char name[32];
        std::snprintf(name, sizeof name, "/pass-%06lld.png", pass);
        std::string path = g_run.opt.shotDir + name;
        if (!plat::offscreen::SaveFrame(path.c_str()) && g_run.failedShot.empty()) g_run.failedShot = path;
    }
    // Stops testing at the first pass that differs, so that its number is kept; the next message
    // step then ends the run.
    if (g_run.syncTest && g_run.desyncPass == 0) g_run.desyncPass = g_run.syncTest->AfterPass(pass, drew);
}

// A full disk or a device that takes nothing may tell only now.
bool CloseTrace(std::FILE* traceFile) {
    // The game's call log points at the trace, so it is cleared before the file under it is
    // closed.
    g_callLog = nullptr;
    bool written = !traceFile || (std::fflush(traceFile) == 0 && !std::ferror(traceFile));
    // fclose stands first in the condition so the file is closed even when the flush failed.
    // stdout is flushed but left open.
    if (traceFile && traceFile != stdout) written = std::fclose(traceFile) == 0 && written;
    if (!written) std::fprintf(stderr, "zorble-sim: cannot write trace %s\n", g_run.opt.tracePath.c_str());
    return written;
}

// An online run's end: its status once the trace is closed.
int OnlineEnd(int exitCode) {
    // A game that failed gives 1 without asking simonline to finish. Otherwise Finish still uses
    // the trace, so the trace is closed only afterwards, and a failed close turns any status into
    // 1.
    const int status = exitCode != 0 ? 1 : simonline::Finish(g_run.trace, g_run.recordPath);
    return CloseTrace(g_run.traceFile) ? status & 0xFF : 1;
}

#ifdef __EMSCRIPTEN__
// One pass for each call from the browser. When the game is over the repeating call is cancelled
// first, then the program exits with the run's status, since SimMain is no longer there to return
// it.
void OnlineFrame() {
    if (GamePass()) return;
    emscripten_cancel_main_loop();
    const int status = OnlineEnd(GameFinish());
    emscripten_force_exit(status);
}
#endif

}  // namespace

int SimMain(int argc, char** argv) {
    Run& r = g_run;
    std::string error;
    if (!ParseArgs(argc, argv, r.opt, error)) {
        std::fprintf(stderr, "zorble-sim: %s\n", error.c_str());
        return 2;
    }
    if (r.opt.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!r.opt.scriptPath.empty()) {
        std::string text;
        if (!ReadSmallFile(r.opt.scriptPath, "script", kMostScriptBytes, text, error)) {
            std::fprintf(stderr, "zorble-sim: %s\n", error.c_str());
            return 2;
        }
        if (!ParseScript(text, r.opt.actions, error)) {
            std::fprintf(stderr, "zorble-sim: %s\n", error.c_str());
            return 2;
        }
        // Several lines for one pass add up in file order.
        std::stable_sort(r.opt.actions.begin(), r.opt.actions.end(),
                         [](const KeyAction& a, const KeyAction& b) { return a.pass < b.pass; });
        // The list is sorted by now, so its last entry has the highest pass.
        if (!r.opt.actions.empty()) r.lastActionPass = r.opt.actions.back().pass;
    }
    if (!HasStoppingPoint(r.opt)) {
        std::fputs("zorble-sim: nothing would end the run: the game never quits with no key pressed "
                   "(give --passes N or a --script)\n", stderr);
        return 2;
    }

    const bool online = !r.opt.onlineUrl.empty();
    const std::string recordPath = Absolute(r.opt.recordPath);
    // An online run's replay is written through OnlineEnd, so simreplay is given no path to record
    // to.
    if (!simreplay::Prepare(r.opt, online ? std::string() : recordPath, error)) {
        std::fprintf(stderr, "zorble-sim: %s\n", error.c_str());
        return 2;
    }

    std::FILE* traceFile = nullptr;
    if (r.opt.tracePath == "-") {
        traceFile = stdout;
    } else if (!r.opt.tracePath.empty()) {
        traceFile = CreateOutputFile(Absolute(r.opt.tracePath));
        if (!traceFile) {
            std::fprintf(stderr, "zorble-sim: cannot write trace %s: %s\n", r.opt.tracePath.c_str(), std::strerror(errno));
            return 2;
        }
    }
    r.opt.shotDir = Absolute(r.opt.shotDir);
    if (!r.opt.recordsDir.empty()) plat::offscreen::SetRecordsFolder(Absolute(r.opt.recordsDir));
    if (!r.opt.shots.empty() || r.opt.shotEvery > 0) {
        std::error_code ec;
        // The folder's name is UTF-8 wherever the program runs, Windows included.
        const std::string& dir = r.opt.shotDir;
        // An error here does not stop the run: a folder that could not be made shows up when a
        // frame cannot be saved.
        std::filesystem::create_directories(std::u8string(dir.begin(), dir.end()), ec);
    }

#ifdef _WIN32
    // The data a Windows build ships lie beside the program, wherever it was put.
    const std::string builtData = plat::win::ExecutableFolder();
#else
    const std::string builtData = ZORBLE_BUILD_DATA_DIR;
#endif
    // Needs no Absolute: chdir itself reads a relative folder from the starting one.
    std::string dataDir = r.opt.dataDir.empty() ? builtData : r.opt.dataDir;
    if (chdir(dataDir.c_str()) != 0) {
        std::fprintf(stderr, "zorble-sim: no such data folder %s\n", dataDir.c_str());
        return 2;
    }
    if (!simreplay::Fits(error)) {
        std::fprintf(stderr, "zorble-sim: %s\n", error.c_str());
        return 2;
    }

    // Outlives this function: in the browser build an online run goes on in the page's event loop.
    static TraceWriter trace(traceFile, r.opt.traceDraws);
    // Without a trace file the pointer stays null, and the callbacks test it before each use.
    r.trace = traceFile ? &trace : nullptr;
    g_callLog = r.trace;
    // The seed, clock and display rate are set before the game starts, so startup already runs on
    // them.
    plat::SeedRandom(r.opt.seed);
    plat::offscreen::SetFps(r.opt.fps);
    plat::offscreen::SetPainting(!r.opt.noPixels);
    plat::offscreen::SetClockStart(r.opt.clockStart);
    plat::offscreen::SetMessageHook(OnMessages);
    const char* threads = std::getenv("ZORBLE_PAINT_THREADS");  // 1: the frame painted on this thread alone
    // Only the exact text "1" gives one thread; an unset variable or any other value gives two.
    plat::SetPaintThreads(threads && std::strcmp(threads, "1") == 0 ? 1 : 2);
    if (r.opt.settingsScreen) SettingsScreen::Enable();
    plat::TheSettings().language = r.opt.english ? plat::Language::English : plat::Language::Japanese;
    g_loopObserver.afterStartup = AfterStartup;
    g_loopObserver.afterPass = AfterPass;
    std::optional<SyncTest> syncTest;
    // The test object lives in SimMain's own frame, which outlasts the GameMain call whose
    // callbacks reach it through g_run.
    if (r.opt.syncTest > 0) r.syncTest = &syncTest.emplace(r.opt.syncTest);

    if (!simonline::Prepare(r.opt, r.trace, error)) {
        std::fprintf(stderr, "zorble-sim: %s\n", error.c_str());
        return 2;
    }
    simreplay::Begin();
    if (simonline::Active()) {
        r.traceFile = traceFile;
        r.recordPath = recordPath;
#ifdef __EMSCRIPTEN__
        // The relay's messages arrive through the event loop, which a loop of our own would block.
        if (GameStart() != 0) return OnlineEnd(-1);
        // With 1 as its last argument this call does not return: it unwinds out of SimMain, and
        // the browser then calls OnlineFrame. The GameMain call below is therefore not reached in
        // the browser build.
        emscripten_set_main_loop(OnlineFrame, r.opt.fps, 1);
#endif
        return OnlineEnd(GameMain());
    }
    int exitCode = GameMain();
    // A failed game outranks a sync difference, which outranks the ends set by OnMessages. Only
    // "quit" still needs its pass filled in, because "passes" and "closed" came with theirs.
    if (exitCode != 0) {
        r.end = "failed";
        r.endPass = 0;
    } else if (r.desyncPass > 0) {
        r.end = "desync";
        r.endPass = r.lastPass;
        exitCode = 1;
    } else if (std::string(r.end) == "quit") {
        r.endPass = r.lastPass;
    }
    trace.WriteFinal(r.end, exitCode, r.endPass);
    // The trace is closed before the other results are looked at, so a trace that could not be
    // written gives 1 whatever else happened.
    if (!CloseTrace(traceFile)) return 1;
    if (r.desyncPass > 0) {
        std::fprintf(stderr, "zorble-sim: sync test: pass %lld came out differently when played again\n",
                     r.desyncPass);
        return 1;
    }
    if (!r.failedShot.empty()) {
        std::fprintf(stderr, "zorble-sim: cannot write %s\n", r.failedShot.c_str());
        return 1;
    }
    // The replay's own status counts only when the trace, the sync test and the frames all went
    // well.
    if (int replayStatus = simreplay::Finish(r.end, r.endPass); replayStatus != 0) return replayStatus;
    // Keeps the low byte, as exit statuses do: -1 becomes 255.
    return exitCode & 0xFF;
}
