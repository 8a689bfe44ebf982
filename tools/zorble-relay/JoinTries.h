#pragma once
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

// Failed joins counted per address over a minute, so that guessing room codes soon stops
// paying: an address over its count is refused until its minute is over.
class JoinTries {
public:
    using Clock = std::chrono::steady_clock;
    using Address = std::array<std::uint8_t, 16>;

    JoinTries(unsigned perMinute, std::size_t maxAddresses) : perMinute_(perMinute), maxAddresses_(maxAddresses) {}

    bool blocked(const Address& address, Clock::time_point now) const;
    void failed(const Address& address, Clock::time_point now);
    // Forgets the addresses whose minute is over.
    void prune(Clock::time_point now);

private:
    struct Count {
        Clock::time_point since;
        unsigned failures = 0;
    };
    struct Hash {
        std::size_t operator()(const Address& a) const;
    };
    unsigned perMinute_;
    std::size_t maxAddresses_;
    std::unordered_map<Address, Count, Hash> counts_;
};
