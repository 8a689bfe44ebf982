// The page's test mode: the game run as zorble-sim runs it, on a simulated clock, from a seed
// and a key script. The program host reads the test from the URL and hands it over; the back
// end then answers the clock, the seed and the keys from it, and the host stops the loop at
// each pass the test asks to see.
#pragma once
#include <cstdint>
#include <set>
#include <vector>

namespace plat::web {

struct TestKey {
    int pass = 0;
    int scanCode = -1;  // -1 closes the window
    bool down = false;
};

struct TestPlan {
    std::uint32_t seed = 1;
    int fps = 60;
    std::uint32_t clockStart = 0;
    std::set<long long> shots;  // passes whose frame the test looks at
    std::vector<TestKey> keys;  // in pass order; several for one pass in the script's order
};

class TestMode {
public:
    static void Begin(TestPlan plan);
    static bool On() { return on_; }
    static std::uint32_t Seed() { return plan_.seed; }

    // The clock zorble-sim gives the pass under way.
    static std::uint32_t Millis();
    static void Presented() { ++presents_; }
    // The script's keys for this pass; non-zero when it closes the window.
    static int Messages();
    // After a pass that drew: true when its frame is one asked for.
    static bool ShotDue() { return plan_.shots.count(presents_) > 0; }
    static int Pass() { return presents_; }

private:
    static bool on_;
    static TestPlan plan_;
    static std::size_t nextKey_;
    static int presents_;
};

}  // namespace plat::web
