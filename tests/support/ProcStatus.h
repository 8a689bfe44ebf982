// A field of /proc/self/status in kB ("VmRSS", "VmHWM", "VmSize", "RssAnon"); -1 when it
// is not there. For the memory tests and the start-up probes.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>

inline long ProcStatusKb(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    std::size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
            kb = std::strtol(line + n + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return kb;
}
