// A stand-in for the game under the rollback: its state is a running hash of the passes and
// both sides' inputs; a sword press makes a sound that must play once, however often its pass is
// played again; what each final pass was played with is written down.
#pragma once
#include <cstdint>
#include <vector>

#include "online/Rollback.h"

struct ToyGame : online::RollbackGame {
    struct State {
        std::uint32_t hash = 0x9e3779b9u;
        std::uint32_t pass = 0;
    };
    struct Final {
        std::uint32_t pass;
        online::PassInputs inputs;
        std::uint32_t checksum;
        bool operator==(const Final& o) const {
            return pass == o.pass && inputs.of[0] == o.inputs.of[0] && inputs.of[1] == o.inputs.of[1] &&
                   checksum == o.checksum;
        }
    };

    void Begin(std::uint32_t seed) override { begun.push_back(seed); }
    void Save(int slot) override;
    void Load(int slot) override;
    void Play(std::uint32_t pass, const online::PassInputs& inputs, bool again) override;
    std::uint32_t Checksum() override;
    void Confirmed(std::uint32_t pass) override;

    State state;
    State slots[online::kStateSlots];
    online::PassInputs lastPlay[online::kStateSlots];
    std::uint32_t lastSum[online::kStateSlots] = {};
    std::vector<std::uint32_t> begun;  // the seeds each match began from
    std::vector<Final> finals;
    std::vector<std::uint32_t> sounds;  // the passes whose sound played
    std::uint32_t perturbAt = 0;        // this pass's play goes wrong on this side only
    int badSlots = 0;                   // Save/Load/Confirmed called outside their range or order
};
