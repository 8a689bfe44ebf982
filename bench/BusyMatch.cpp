/*
 * Drives the real game off-screen by a scripted pass counter and keeps its object pool full, so
 * that benches can time a crowded match. StartBusyMatch must succeed first: it creates g_System
 * and runs the first 400 passes, which Pool, FillPool and Count rely on. After that a bench calls
 * FillPool before each Pass and gathers the returned times for Percentile. Pass advances the
 * counter that picks the keys, so the script continues from one bench to the next.
 */
#include "BusyMatch.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "base/Input.h"
#include "base/MatchState.h"
#include "match/GameMgr_C.h"
#include "objects/ObjectMgr_C.h"
#include "objects/Obj_mis_C.h"
#include "objects/Obj_wood_C.h"
#include "objects/Obj_zob_C.h"
#include "objects/Rules.h"
#include "platform/Window.h"
#include "platform/offscreen/Offscreen.h"
#include "shell/SYSTEM_C.h"

namespace busy {

namespace {

int g_pass = 0;

}  // namespace

double WallSeconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Each press lasts one pass, then is released. From pass 210 the two shifts alternate: 212 right
// down, 213 both up, 214 left down, 215 both up.
void Keys(int pass) {
    auto key = [](int code, bool down) { plat::offscreen::SetKey(code, down); };
    if (pass == 20 || pass == 24) key(KEY_Z, true);
    if (pass == 21 || pass == 25) key(KEY_Z, false);
    if (pass == 22) key(KEY_DOWN, true);
    if (pass == 23) key(KEY_DOWN, false);
    if (pass >= 210) {
        key(KEY_RSHIFT, pass % 4 == 0);
        key(KEY_LSHIFT, pass % 4 == 2);
    }
}

// Adds two timed stretches; setting keys, handling messages and clearing the screen fall between
// them and are not counted.
double Pass() {
    double t0 = WallSeconds();
    plat::Present();  // paints the frame the last pass drew
    double painted = WallSeconds() - t0;
    Keys(g_pass++);
    plat::ProcessMessages();
    plat::ClearScreen();
    double t1 = WallSeconds();
    g_System->Update();
    g_System->Draw();
    return painted + (WallSeconds() - t1);
}

ObjectMgr_C& Pool() { return *g_System->matchScene->objects; }

void FillPool() {
    ObjectMgr_C& pool = Pool();
    for (int i = 0; i < kSlotsPerKind; ++i) {
        // Only free slots are launched, so live objects keep their course. Slot 3 starts 60 below
        // the zone's top.
        if (pool.zorbles[i]->active != 1) pool.zorbles[i]->Launch(5, 400.0, objrules::kZoneTop + 20.0 * i);
        if (pool.logs[i]->active != 1) pool.logs[i]->Launch(5, 400.0, objrules::kZoneTop + 20.0 * i);
        if (pool.missiles[i]->active != 1)
            pool.missiles[i]->Launch(1, 400.0, objrules::kZoneBottom + 1.0 + 6.0 * i);
    }
    TimeLeft = 60.0;  // the match never runs out
}

void Count(int& objects, int& fragments) {
    ObjectMgr_C& pool = Pool();
    objects = fragments = 0;
    for (int i = 0; i < kSlotsPerKind; ++i) {
        objects += pool.zorbles[i]->active + pool.missiles[i]->active + pool.logs[i]->active;
        if (pool.zorbles[i]->active == 1)
            for (const Fragment& f : pool.zorbles[i]->fragments) fragments += f.active;
    }
}

// The game once per process: started, through the menu, past the ready countdown, and
// some seconds into the crowded match so that bursts and fragments are under way.
bool StartBusyMatch() {
    static bool started = false, ok = false;
    if (started) return ok;
    // Set before any work, so a failed start is remembered and later calls return false without
    // trying again.
    started = true;
    std::filesystem::path dir = ZORBLE_BUILD_DATA_DIR;
    if (!std::filesystem::exists(dir / "data.dat") || chdir(dir.c_str()) != 0) return false;
    const char* threads = std::getenv("ZORBLE_PAINT_THREADS");  // 1: painted on the game's thread alone
    plat::SetPaintThreads(threads && std::strcmp(threads, "1") == 0 ? 1 : 2);
    g_System = new SYSTEM_C();
    if (g_System->Init() != 0) return false;
    plat::offscreen::SetPainting(false);
    while (g_pass < 400) {
        if (SceneState == Scene::Match && MatchPhase == Phase::Play) FillPool();
        Pass();
    }
    plat::offscreen::SetPainting(true);
    ok = SceneState == Scene::Match && MatchPhase == Phase::Play && PlayMode == Mode::TwoPlayers;
    return ok;
}

// Sorts v in place, so callers can read the maximum from v.back() afterwards. v must not be empty.
// The rank is rounded: 1000 values at 0.99 give 989.51, index 989.
double Percentile(std::vector<double>& v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

}  // namespace busy
