#pragma once
#include <chrono>
#include <map>
#include <string>

#include "TokenBucket.h"

// The relay's log on stderr, which an attack must not flood: room lines share a rate, and each
// kind of refusal is said at most once every ten seconds with the count of those not said.
class LogGate {
public:
    using Clock = std::chrono::steady_clock;

    explicit LogGate(Clock::time_point now) : rooms_(20.0, 100.0, now) {}

    void line(const std::string& text);
    void room(const std::string& text, Clock::time_point now);
    void refusal(const std::string& kind, Clock::time_point now);
    // Says what was held back, before the relay exits.
    void flush();

private:
    struct Quiet {
        Clock::time_point said;
        unsigned unsaid = 0;
    };
    TokenBucket rooms_;
    unsigned roomsUnsaid_ = 0;
    std::map<std::string, Quiet> refusals_;
};
