/*
 * Hooks the game loop so that startup and each finished pass append a numbered, clock-stamped
 * record to one trace file.
 */
#include "app/PageTrace.h"

#include <emscripten.h>

#include <cstdio>

#include "sim/TraceWriter.h"
#include "platform/Window.h"
#include "shell/GameMain.h"

namespace {

std::FILE* g_file = nullptr;
TraceWriter* g_trace = nullptr;
long long g_pass = 0;

void AfterStartup() { g_trace->WritePass(0, plat::Millis()); }

void AfterPass(bool) { g_trace->WritePass(++g_pass, plat::Millis()); }

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void zorble_trace_flush() {
    // Written lines may still sit in stdio's buffer, where a reader of the file would miss them.
    if (g_file) std::fflush(g_file);
}

void StartPageTrace() {
    g_file = std::fopen("/trace.jsonl", "w");
    if (!g_file) return;
    g_trace = new TraceWriter(g_file, true);
    g_callLog = g_trace;
    g_loopObserver.afterStartup = AfterStartup;
    g_loopObserver.afterPass = AfterPass;
}
