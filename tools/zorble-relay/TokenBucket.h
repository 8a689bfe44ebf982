#pragma once
#include <chrono>

// A budget of events that refills at a steady rate up to a burst: a connection's messages, the
// log's lines.
class TokenBucket {
public:
    using Clock = std::chrono::steady_clock;

    TokenBucket(double perSecond, double burst, Clock::time_point now)
        : perSecond_(perSecond), burst_(burst), tokens_(burst), last_(now) {}

    // Spends one token; false when none is left (the event is over the rate).
    bool take(Clock::time_point now) {
        double elapsed = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        if (elapsed > 0) tokens_ = tokens_ + elapsed * perSecond_ < burst_ ? tokens_ + elapsed * perSecond_ : burst_;
        if (tokens_ < 1.0) return false;
        tokens_ -= 1.0;
        return true;
    }

private:
    double perSecond_;
    double burst_;
    double tokens_;
    Clock::time_point last_;
};
