/* Times every present of a running game without touching it: preloaded, it wraps
 * SDL_RenderPresent and, after PRESENT_TIMER_COUNT presents, writes one line per present
 * (milliseconds since the first) to PRESENT_TIMER_OUT. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { kMost = 20000 };
static double g_at[kMost];
static int g_count = 0, g_wanted = -1, g_written = 0;

static double Now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec * 1e-6;
}

static void Write(void) {
    const char* path = getenv("PRESENT_TIMER_OUT");
    if (g_written || !path) return;
    g_written = 1;
    FILE* f = fopen(path, "w");
    if (!f) return;
    for (int i = 0; i < g_count; ++i) fprintf(f, "%.3f\n", g_at[i] - g_at[0]);
    fclose(f);
}

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*) = NULL;
    if (!real) {
        real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
        const char* wanted = getenv("PRESENT_TIMER_COUNT");
        g_wanted = wanted ? atoi(wanted) : kMost;
        if (g_wanted <= 0 || g_wanted > kMost) g_wanted = kMost;
        atexit(Write);
    }
    real(renderer);
    if (g_count < g_wanted) g_at[g_count++] = Now();
    if (g_count == g_wanted) Write();
}
