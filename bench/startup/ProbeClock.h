// What both start-up probes share: the driver's clock reading from the command line, and the
// line each prints once its first frame is on the screen.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <sys/resource.h>

#include "ProcStatus.h"

namespace startup {

inline std::int64_t NowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// argv[1] is the driver's CLOCK_MONOTONIC reading (ns) taken just before it forked.
inline std::int64_t StartFromArgs(int argc, char** argv) {
    return argc > 1 ? std::strtoll(argv[1], nullptr, 10) : NowNs();
}

// One line on stdout, read by the driver; then the process ends at once, skipping every
// destructor and SDL's shutdown, which are not part of start-up.
[[noreturn]] inline void ReportAndExit(std::int64_t startNs) {
    std::int64_t elapsed = NowNs() - startNs;
    // CPU time of every thread of the process so far (ended threads included), and its
    // page faults: on a shared machine they say more than the wall time alone.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    long long cpuUs = (static_cast<long long>(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000 +
                      usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
    std::printf("first_frame_us=%lld cpu_us=%lld minflt=%ld vmhwm_kb=%ld vmrss_kb=%ld\n",
                static_cast<long long>(elapsed / 1000), cpuUs, usage.ru_minflt, ProcStatusKb("VmHWM"),
                ProcStatusKb("VmRSS"));
    std::fflush(stdout);
    std::_Exit(0);
}

}  // namespace startup
