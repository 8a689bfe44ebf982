// Two ends of an in-memory room on a simulated clock: what one end sends the other receives, in
// order. A stall holds everything one end would receive for a while.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "online/Transport.h"

class MemoryLink : public online::Transport {
public:
    explicit MemoryLink(const std::uint32_t& clock) : clock_(clock) {}
    static void Join(MemoryLink& a, MemoryLink& b);

    Status Poll() override { return status; }
    const char* Why() const override { return "test"; }
    bool Send(const std::uint8_t* bytes, std::size_t size) override;
    bool Receive(std::vector<std::uint8_t>& message) override;

    Status status = Status::Paired;
    std::uint32_t stallFromMs = 0;
    std::uint32_t stallUntilMs = 0;
    std::uint64_t bytesSent = 0;
    std::uint64_t messagesSent = 0;

private:
    const std::uint32_t& clock_;
    MemoryLink* other_ = nullptr;
    std::deque<std::vector<std::uint8_t>> inbox_;
};
