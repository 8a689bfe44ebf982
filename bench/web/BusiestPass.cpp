// The busiest pass in WebAssembly: the same crowded two-player match as the frame bench (every
// free slot refilled before each pass), its update and software painting timed pass by pass
// under node, whose engine is the browser's. Built by the browser build, with and without SIMD:
//   node build-web/zorble-busiest-pass.js [PASSES]
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../BusyMatch.h"

int main(int argc, char** argv) {
    const int passes = argc > 1 ? std::atoi(argv[1]) : 3000;
    if (passes < 1 || !busy::StartBusyMatch()) {
        std::fprintf(stderr, "zorble-busiest-pass: the game did not reach a two-player match (is data.dat beside it?)\n");
        return 1;
    }
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(passes));
    int objects = 0, fragments = 0;
    double objectSum = 0;
    for (int i = 0; i < passes; ++i) {
        busy::FillPool();
        times.push_back(busy::Pass() * 1e3);
        busy::Count(objects, fragments);
        objectSum += objects;
    }
    const double p50 = busy::Percentile(times, 0.5), p99 = busy::Percentile(times, 0.99);
    std::printf("busiest pass, %d passes, %.1f objects on average: p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", passes,
                objectSum / passes, p50, p99, times.back());
    return 0;
}
