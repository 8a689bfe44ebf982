/*
 * Plays a test plan by pass number: the count of presents sets the simulated clock and picks which
 * scripted keys are due.
 */
#include "platform/web/TestMode.h"

#include <utility>

extern "C" void zorble_key(int code, int down);  // BrowserInput

namespace plat::web {

bool TestMode::on_ = false;
TestPlan TestMode::plan_;
std::size_t TestMode::nextKey_ = 0;
int TestMode::presents_ = 0;

void TestMode::Begin(TestPlan plan) {
    plan_ = std::move(plan);
    on_ = true;
}

std::uint32_t TestMode::Millis() {
    // Worked from the total each time, so rounding never adds up: at 60 fps pass 1 gives 16 ms,
    // pass 3 gives 50.
    return plan_.clockStart + static_cast<std::uint32_t>(static_cast<std::uint64_t>(presents_) * 1000u /
                                                         static_cast<std::uint64_t>(plan_.fps));
}

int TestMode::Messages() {
    bool close = false;
    while (nextKey_ < plan_.keys.size() && plan_.keys[nextKey_].pass <= presents_) {
        const TestKey& k = plan_.keys[nextKey_++];
        // A key whose pass has gone by is dropped, not sent late.
        if (k.pass < presents_) continue;
        if (k.scanCode < 0)
            close = true;
        else
            zorble_key(k.scanCode, k.down ? 1 : 0);
    }
    return close ? 1 : 0;
}

}  // namespace plat::web
