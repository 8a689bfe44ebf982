#include "JoinTries.h"

namespace {
constexpr auto window = std::chrono::minutes(1);
}

std::size_t JoinTries::Hash::operator()(const Address& a) const {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t b : a) h = (h ^ b) * 1099511628211ull;
    return static_cast<std::size_t>(h);
}

bool JoinTries::blocked(const Address& address, Clock::time_point now) const {
    auto it = counts_.find(address);
    return it != counts_.end() && now - it->second.since < window && it->second.failures >= perMinute_;
}

void JoinTries::failed(const Address& address, Clock::time_point now) {
    auto it = counts_.find(address);
    if (it == counts_.end()) {
        if (counts_.size() >= maxAddresses_) prune(now);
        // A table still full under a storm from everywhere counts no more addresses: the codes'
        // number, not this count, is what keeps rooms safe.
        if (counts_.size() >= maxAddresses_) return;
        it = counts_.emplace(address, Count{now, 0}).first;
    } else if (now - it->second.since >= window) {
        it->second = Count{now, 0};
    }
    if (it->second.failures < perMinute_) ++it->second.failures;
}

void JoinTries::prune(Clock::time_point now) {
    for (auto it = counts_.begin(); it != counts_.end();) {
        if (now - it->second.since >= window) it = counts_.erase(it);
        else ++it;
    }
}
