// A bad link for trying online play: holds back each message this side sends by a delay, give or
// take a jitter, drops some, and lets them go in the order of their release time (so jitter can
// reorder them). Seeded: the same faults and the same sends give the same link.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "online/Transport.h"

namespace online {

struct LinkFaults {
    std::uint32_t delayMs = 0;      // at most 10000
    std::uint32_t jitterMs = 0;     // at most 10000
    std::uint32_t dropPercent = 0;  // at most 100
    std::uint32_t seed = 1;
};

// "delay=MS,jitter=MS,drop=PCT,seed=S", every key optional, each once. false with a message for
// anything else.
bool ParseLinkFaults(const std::string& text, LinkFaults& faults, std::string& error);

class LinkSim : public Transport {
public:
    // clock, when given, is read at every send and poll; without one, Tick keeps the time.
    LinkSim(Transport& inner, LinkFaults faults, std::function<std::uint32_t()> clock = nullptr);

    // Lets go the messages due by nowMs.
    void Tick(std::uint32_t nowMs);

    Status Poll() override;
    const char* Why() const override;
    bool Send(const std::uint8_t* bytes, std::size_t size) override;
    bool Receive(std::vector<std::uint8_t>& message) override;

    std::size_t Held() const;
    std::uint64_t Dropped() const;

private:
    static constexpr std::size_t kMostHeld = 4096;
    static constexpr std::size_t kMostHeldBytes = 4u << 20;

    struct Letter {
        std::uint32_t releaseMs;
        std::vector<std::uint8_t> bytes;
    };

    std::uint32_t Now() const;
    std::uint32_t Random();

    Transport& inner_;
    LinkFaults faults_;
    std::function<std::uint32_t()> clock_;
    std::uint32_t nowMs_ = 0;
    std::uint64_t state_;
    std::vector<Letter> held_;  // by release time, then by sending order
    std::size_t heldBytes_ = 0;
    std::uint64_t dropped_ = 0;
};

}  // namespace online
