/*
 * Wraps another Transport and spoils only the sending half; Receive and Why go straight through.
 * Send works out a release time and files a copy of the bytes in a sorted queue, and Tick later
 * hands the due front of that queue to the inner link. Nothing leaves inside Send, so the owner
 * must keep calling Poll (with a clock) or Tick (without one), or messages stay queued.
 */
#include "online/LinkSim.h"

#include <algorithm>

namespace online {

namespace {

constexpr std::uint32_t kMostDelayMs = 10000;
constexpr std::uint32_t kMostPercent = 100;

// Ten digits at most keep the sum well inside 64 bits, so 4294967296 is read whole and then
// refused against a limit of 4294967295. value is written only on success.
bool ReadNumber(const std::string& text, std::uint32_t most, std::uint32_t& value) {
    if (text.empty() || text.size() > 10) return false;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (v > most) return false;
    value = static_cast<std::uint32_t>(v);
    return true;
}

}  // namespace

bool ParseLinkFaults(const std::string& text, LinkFaults& faults, std::string& error) {
    struct Key {
        const char* name;
        std::uint32_t most;
        std::uint32_t LinkFaults::*field;
        bool seen;
    } keys[] = {{"delay", kMostDelayMs, &LinkFaults::delayMs, false},
                {"jitter", kMostDelayMs, &LinkFaults::jitterMs, false},
                {"drop", kMostPercent, &LinkFaults::dropPercent, false},
                {"seed", 0xffffffffu, &LinkFaults::seed, false}};
    LinkFaults parsed;
    std::size_t at = 0;
    // A trailing comma leaves at equal to the size, so one more, empty item is read and refused.
    // Empty text skips the loop and yields the defaults.
    while (!text.empty() && at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, comma - at);
        at = comma + 1;
        const std::size_t equals = item.find('=');
        const std::string name = item.substr(0, equals);
        Key* key = nullptr;
        for (Key& k : keys)
            if (name == k.name) key = &k;
        if (!key || equals == std::string::npos) {
            error = "link: expected delay=MS, jitter=MS, drop=PCT or seed=S, not '" + item.substr(0, 40) + "'";
            return false;
        }
        if (key->seen) {
            error = std::string("link: ") + key->name + " given twice";
            return false;
        }
        key->seen = true;
        if (!ReadNumber(item.substr(equals + 1), key->most, parsed.*key->field)) {
            error = std::string("link: ") + key->name + " must be a whole number from 0 to " + std::to_string(key->most);
            return false;
        }
    }
    // Copied only once every item has passed, so a refused text leaves the caller's faults as they
    // were.
    faults = parsed;
    return true;
}

LinkSim::LinkSim(Transport& inner, LinkFaults faults, std::function<std::uint32_t()> clock)
    : inner_(inner), faults_(faults), clock_(std::move(clock)), state_(faults.seed) {
    // The caps also cover settings that did not come through the parser. They keep 2 * jitterMs +
    // 1 in Send from overflowing and release times close enough for the signed comparisons.
    faults_.delayMs = std::min(faults_.delayMs, kMostDelayMs);
    faults_.jitterMs = std::min(faults_.jitterMs, kMostDelayMs);
    faults_.dropPercent = std::min(faults_.dropPercent, kMostPercent);
}

std::uint32_t LinkSim::Now() const { return clock_ ? clock_() : nowMs_; }

std::uint32_t LinkSim::Random() {
    // splitmix64: small, seeded, the same everywhere.
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

void LinkSim::Tick(std::uint32_t nowMs) {
    nowMs_ = nowMs;
    std::size_t due = 0;
    // Release times lie within kMostDelayMs of now: their differences survive the clock wrapping.
    while (due < held_.size() && static_cast<std::int32_t>(nowMs - held_[due].releaseMs) >= 0) ++due;
    for (std::size_t i = 0; i < due; ++i) {
        inner_.Send(held_[i].bytes.data(), held_[i].bytes.size());
        heldBytes_ -= held_[i].bytes.size();
    }
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(due));
}

Transport::Status LinkSim::Poll() {
    if (clock_) Tick(clock_());
    return inner_.Poll();
}

const char* LinkSim::Why() const { return inner_.Why(); }

bool LinkSim::Send(const std::uint8_t* bytes, std::size_t size) {
    const std::uint32_t now = Now();
    // Both numbers are drawn for each message, lost or not, so a drop does not shift the random
    // sequence for those after it.
    const bool lost = Random() % 100 < faults_.dropPercent;
    const std::uint32_t jitter = Random() % (2 * faults_.jitterMs + 1);
    // heldBytes_ stays within kMostHeldBytes, so the subtraction cannot wrap. A dropped message
    // still returns true: the sender is not told.
    if (lost || held_.size() >= kMostHeld || size > kMostHeldBytes - heldBytes_) {
        ++dropped_;
        return true;
    }
    // With delay 50 and jitter 20 the draw is 0 to 40 and the wait 30 to 70. With delay 10 a draw
    // of 5 would give -5, which is raised to 0.
    const std::int64_t wait = std::max<std::int64_t>(0, std::int64_t{faults_.delayMs} + jitter - faults_.jitterMs);
    const std::uint32_t release = now + static_cast<std::uint32_t>(wait);
    // upper_bound lands after equal release times, which keeps those in sending order.
    auto later = std::upper_bound(held_.begin(), held_.end(), release, [](std::uint32_t r, const Letter& h) {
        return static_cast<std::int32_t>(r - h.releaseMs) < 0;
    });
    held_.insert(later, Letter{release, std::vector<std::uint8_t>(bytes, bytes + size)});
    heldBytes_ += size;
    return true;
}

bool LinkSim::Receive(std::vector<std::uint8_t>& message) { return inner_.Receive(message); }

std::size_t LinkSim::Held() const { return held_.size(); }
std::uint64_t LinkSim::Dropped() const { return dropped_; }

}  // namespace online
