// Times start-up to the first presented frame: the game's probe and the bare SDL floor,
// run in turn from a scratch folder that holds only data.dat, so every asset comes out of
// the archive. The clock is read just before each fork and handed to the child, which
// reports the elapsed time once its first frame is presented.
//
//   tests/support/with-xvfb.sh build/bench/startup/zorble_startup_bench [--runs N] [--verbose]
//
// --game names another build's probe (an older start-up, say) to time against the same floor.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ProbeClock.h"

namespace {

struct Sample {
    double ms = 0;     // wall time to the first presented frame
    double cpuMs = 0;  // CPU time of all the probe's threads by then
    long faults = 0;   // minor page faults by then
    long hwmKb = 0, rssKb = 0;
};

// Runs one probe; false when it failed or printed nothing usable within 30 s.
bool RunProbe(const char* exe, const char* folder, Sample& out) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    char startArg[32];
    std::int64_t start = startup::NowNs();
    std::snprintf(startArg, sizeof startArg, "%lld", static_cast<long long>(start));
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        if (chdir(folder) != 0) _exit(126);
        execl(exe, exe, startArg, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string text;
    char buf[256];
    pollfd pfd{fds[0], POLLIN, 0};
    while (poll(&pfd, 1, 30000) > 0) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    kill(pid, SIGKILL);  // no-op when it has ended, as it should have
    int status = 0;
    waitpid(pid, &status, 0);
    long long us = -1, cpuUs = -1;
    const char* line = std::strstr(text.c_str(), "first_frame_us=");
    if (!line || std::sscanf(line, "first_frame_us=%lld cpu_us=%lld minflt=%ld vmhwm_kb=%ld vmrss_kb=%ld", &us,
                             &cpuUs, &out.faults, &out.hwmKb, &out.rssKb) != 5)
        return false;
    out.ms = static_cast<double>(us) / 1000.0;
    out.cpuMs = static_cast<double>(cpuUs) / 1000.0;
    return true;
}

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    double at = q * static_cast<double>(v.size() - 1);
    std::size_t lo = static_cast<std::size_t>(at);
    std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

void Summarise(const char* name, const std::vector<Sample>& samples) {
    std::vector<double> ms, cpu, faults, hwm, rss;
    for (const Sample& s : samples) {
        ms.push_back(s.ms);
        cpu.push_back(s.cpuMs);
        faults.push_back(static_cast<double>(s.faults));
        hwm.push_back(static_cast<double>(s.hwmKb) / 1024.0);
        rss.push_back(static_cast<double>(s.rssKb) / 1024.0);
    }
    std::printf("%-6s n=%zu  wall median %7.1f ms  min %7.1f  p10 %7.1f  p90 %7.1f  max %7.1f\n", name, ms.size(),
                Quantile(ms, 0.5), Quantile(ms, 0), Quantile(ms, 0.1), Quantile(ms, 0.9), Quantile(ms, 1));
    std::printf("%-6s        CPU median %7.1f ms  min %7.1f  p10 %7.1f  p90 %7.1f  max %7.1f\n", "",
                Quantile(cpu, 0.5), Quantile(cpu, 0), Quantile(cpu, 0.1), Quantile(cpu, 0.9), Quantile(cpu, 1));
    std::printf("%-6s        page faults %.0f  VmHWM %.1f MiB  VmRSS %.1f MiB (medians)\n", "", Quantile(faults, 0.5),
                Quantile(hwm, 0.5), Quantile(rss, 0.5));
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 30;
    bool verbose = false;
    std::string floorExe = ZORBLE_FLOOR_PROBE, gameExe = ZORBLE_GAME_PROBE;
    std::string archive = std::string(ZORBLE_BUILD_DATA_DIR) + "/data.dat";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--verbose")) verbose = true;
        else if (!std::strcmp(argv[i], "--archive") && i + 1 < argc) archive = argv[++i];
        else if (!std::strcmp(argv[i], "--game") && i + 1 < argc) gameExe = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--runs N] [--verbose] [--archive data.dat] [--game probe]\n", argv[0]);
            return 2;
        }
    }
    if (access(archive.c_str(), R_OK) != 0) {
        std::fprintf(stderr, "no archive at %s\n", archive.c_str());
        return 2;
    }
    char folder[] = "/tmp/zorble-startup-XXXXXX";
    if (!mkdtemp(folder)) return 2;
    std::string link = std::string(folder) + "/data.dat";
    if (symlink(archive.c_str(), link.c_str()) != 0) return 2;

    // One untimed run of each first, so both start from a warm file cache.
    Sample warm;
    bool ok = RunProbe(floorExe.c_str(), folder, warm) && RunProbe(gameExe.c_str(), folder, warm);
    std::vector<Sample> floorRuns, gameRuns;
    std::vector<double> diffs;
    for (int i = 0; ok && i < runs; ++i) {
        Sample f, g;
        // Alternate which goes first, so neither always follows the other.
        bool gameFirst = i % 2 == 1;
        if (gameFirst) ok = RunProbe(gameExe.c_str(), folder, g) && RunProbe(floorExe.c_str(), folder, f);
        else ok = RunProbe(floorExe.c_str(), folder, f) && RunProbe(gameExe.c_str(), folder, g);
        if (!ok) break;
        floorRuns.push_back(f);
        gameRuns.push_back(g);
        diffs.push_back(g.ms - f.ms);
        if (verbose)
            std::printf("run %3d  floor %7.1f ms (CPU %7.1f)  game %7.1f ms (CPU %7.1f)\n", i, f.ms, f.cpuMs, g.ms,
                        g.cpuMs);
    }
    unlink(link.c_str());
    rmdir(folder);
    if (!ok) {
        std::fprintf(stderr, "a probe failed (is there a display?)\n");
        return 1;
    }
    Summarise("floor", floorRuns);
    Summarise("game", gameRuns);
    std::vector<double> fm, gm, fc, gc, cpuDiffs;
    for (std::size_t i = 0; i < floorRuns.size(); ++i) {
        fm.push_back(floorRuns[i].ms);
        gm.push_back(gameRuns[i].ms);
        fc.push_back(floorRuns[i].cpuMs);
        gc.push_back(gameRuns[i].cpuMs);
        cpuDiffs.push_back(gameRuns[i].cpuMs - floorRuns[i].cpuMs);
    }
    std::printf("game - floor, wall: difference of medians %.1f ms; paired runs: median %.1f ms, p10 %.1f, p90 %.1f\n",
                Quantile(gm, 0.5) - Quantile(fm, 0.5), Quantile(diffs, 0.5), Quantile(diffs, 0.1),
                Quantile(diffs, 0.9));
    std::printf("game - floor, CPU:  difference of medians %.1f ms; paired runs: median %.1f ms, p10 %.1f, p90 %.1f\n",
                Quantile(gc, 0.5) - Quantile(fc, 0.5), Quantile(cpuDiffs, 0.5), Quantile(cpuDiffs, 0.1),
                Quantile(cpuDiffs, 0.9));
    return 0;
}
