// zorble-sim --sync-test N: after every pass the game state of N passes before is put back and
// those passes are played again, unseen and unheard, with the keys and clock readings they had;
// each must come out as it did the first time, so that a rollback can trust the saved state.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/GameSnapshot.h"

class SyncTest final {
public:
    // Storage for depth + 1 passes, made once.
    explicit SyncTest(int depth);

    // After start-up: pass 0 is where the first rollbacks go back to.
    void Start();
    // After pass `pass` was played (drawn unless it chose to quit) and traced: rolls back and
    // plays again. 0 when every pass came out the same, else the first pass that did not.
    long long AfterPass(long long pass, bool drew);

private:
    struct Pass {
        GameSnapshot state;
        std::string text;  // the state as a trace line writes it
        std::array<std::uint8_t, 256> keys{};
        bool drew = false;
    };
    Pass& Slot(long long pass) { return passes_[static_cast<std::size_t>(pass % passes_.size())]; }
    void Remember(long long pass, bool drew);
    long long PlayAgain(long long from, long long to);
    void Disturb();

    int depth_;
    std::vector<Pass> passes_;
    std::string again_;  // the state of a pass played again
    // A test's deliberate fault (ZORBLE_SYNC_TEST_DISTURB="PASS" or "PASS random"): the
    // rollback after that pass finds the state put back changed, so the check must fail.
    long long disturbPass_ = 0;
    bool disturbRandom_ = false;
};
