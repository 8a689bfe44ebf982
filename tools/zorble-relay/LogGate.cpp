/*
 * Writes the relay's lines to stderr and holds back those over their limit, counting them; the
 * count goes out with the next line let through, or in flush.
 */
#include "LogGate.h"

#include <cstdio>

void LogGate::line(const std::string& text) {
    std::fprintf(stderr, "zorble-relay: %s\n", text.c_str());
    std::fflush(stderr);
}

void LogGate::room(const std::string& text, Clock::time_point now) {
    if (!rooms_.take(now)) {
        ++roomsUnsaid_;
        return;
    }
    // The count goes out ahead of the line that got a token and takes none itself.
    if (roomsUnsaid_ > 0) {
        line("(" + std::to_string(roomsUnsaid_) + " room lines not written: too many rooms ending)");
        roomsUnsaid_ = 0;
    }
    line(text);
}

void LogGate::refusal(const std::string& kind, Clock::time_point now) {
    auto [it, fresh] = refusals_.try_emplace(kind);
    Quiet& quiet = it->second;
    // A kind seen for the first time has no time in `said` yet, so `fresh` lets it through without
    // the comparison.
    if (!fresh && now - quiet.said < std::chrono::seconds(10)) {
        ++quiet.unsaid;
        return;
    }
    std::string more = quiet.unsaid > 0 ? " (and " + std::to_string(quiet.unsaid) + " more since the last line)" : "";
    line("refused: " + kind + more);
    quiet.said = now;
    quiet.unsaid = 0;
}

void LogGate::flush() {
    if (roomsUnsaid_ > 0) line("(" + std::to_string(roomsUnsaid_) + " room lines not written: too many rooms ending)");
    roomsUnsaid_ = 0;
    for (auto& [kind, quiet] : refusals_) {
        if (quiet.unsaid > 0) line("refused: " + kind + " (" + std::to_string(quiet.unsaid) + " more since the last line)");
        quiet.unsaid = 0;
    }
}
