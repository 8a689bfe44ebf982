// The rollback of one side: its own inputs (sampled now, counting `delay` passes later), the
// other side's as they arrive, the guesses in between, and the passes played again when a
// guess was wrong. No clock and no network: the peer feeds it.
#pragma once
#include <cstdint>

#include "online/Rollback.h"

namespace online {

struct SessionConfig {
    Side side = Side::One;
    int delay = 2;                       // 0 .. kMostDelay
    int maxPrediction = kMostPrediction; // 1 .. kMostPrediction
};

class Session {
public:
    enum class Step { Played, Waiting };

    Session(RollbackGame& game, SessionConfig config);

    // Before the first pass: keeps the start state. Passes 1 .. delay have no input on either side.
    void Start();
    // Puts right what a late input proved wrong (the passes since played again), then, unless
    // that would guess more than maxPrediction passes past the other side's inputs, takes this
    // frame's own input for pass Played() + 1 + delay and plays pass Played() + 1. Waiting: the
    // own input was not taken.
    Step Advance(Input own);
    // The other side's input for a pass, from the network. false when it cannot be one
    // (beyond what the other side can have sent yet); an input already known is ignored.
    bool AddRemoteInput(std::uint32_t pass, Input input);

    std::uint32_t Played() const;        // the last pass played
    std::uint32_t ConfirmedPass() const; // the last pass final (both inputs known and played)
    std::uint32_t OwnThrough() const;    // own inputs known through this pass
    std::uint32_t OtherThrough() const;  // the other side's inputs known, with no gap, through this pass
    // Own input of a pass in (OtherThrough() - kMostDelay - kMostPrediction, OwnThrough()], for sending.
    Input OwnInput(std::uint32_t pass) const;
    // The checksum of a final pass, kept for the last kStateSlots final passes: false if gone.
    bool ChecksumOf(std::uint32_t pass, std::uint32_t& sum) const;
    std::uint64_t PassesPlayedAgain() const;

private:
    // Every per-pass ring holds more passes than the window any of them needs: own inputs back
    // to what the other side may still lack, the other's ahead to what it may already have sent.
    static constexpr std::uint32_t kRing = 128;
    static std::uint32_t Slot(std::uint32_t pass) { return pass % kRing; }

    struct Known {
        std::uint32_t pass = 0;  // the pass this slot holds, 0 for none
        Input input = 0;
    };
    struct FinalSum {
        std::uint32_t pass = 0;  // 0 for none
        std::uint32_t checksum = 0;
    };
    struct PlayedPass {
        PassInputs inputs;
        std::uint32_t checksum = 0;
    };

    Input Guess(std::uint32_t pass) const;
    PassInputs InputsOf(std::uint32_t pass) const;
    void PlayPass(std::uint32_t pass, bool again);
    void PutRight();
    void ConfirmFinal();

    RollbackGame& game_;
    SessionConfig config_;
    int own_ = 0;
    int other_ = 1;
    std::uint32_t played_ = 0;
    std::uint32_t confirmed_ = 0;
    std::uint32_t ownThrough_ = 0;
    std::uint32_t otherThrough_ = 0;
    std::uint32_t firstWrong_ = 0;  // the earliest played pass a late input proved wrong, 0 for none
    std::uint64_t playedAgain_ = 0;
    Input ownInputs_[kRing] = {};
    Known remote_[kRing] = {};
    PlayedPass plays_[kRing] = {};
    FinalSum finalSums_[kStateSlots] = {};
};

}  // namespace online
