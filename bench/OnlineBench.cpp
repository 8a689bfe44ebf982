// What an online match costs the network: two peers over an in-memory room on a simulated
// clock at 60 frames a second, with a link of 0, 50 or 150 ms each way (the argument), both
// pressing now and then. Counter bytes_per_s_per_player: the bytes one side sends in a second
// of the match, as the relay forwards them (its own framing aside). Counters press_shown_ms_*:
// from the frame at which side one's swing begins to the first frame of side two that shows it
// (its pass played on the real input, after a rollback if it was guessed), frames taken as shown
// when played. press_own_ms_*: the same on side one's own screen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

#include "online/LinkSim.h"
#include "online/Peer.h"

namespace {

class Room : public online::Transport {
public:
    Status Poll() override { return Status::Paired; }
    const char* Why() const override { return ""; }
    bool Send(const std::uint8_t* bytes, std::size_t size) override {
        other->inbox.emplace_back(bytes, bytes + size);
        sent += size;
        return true;
    }
    bool Receive(std::vector<std::uint8_t>& message) override {
        if (inbox.empty()) return false;
        message = std::move(inbox.front());
        inbox.pop_front();
        return true;
    }
    Room* other = nullptr;
    std::deque<std::vector<std::uint8_t>> inbox;
    std::uint64_t sent = 0;
};

// A game that costs next to nothing, so the match is all protocol.
class Counter : public online::RollbackGame {
public:
    void Save(int slot) override { slots_[slot] = state_; }
    void Load(int slot) override { state_ = slots_[slot]; }
    void Play(std::uint32_t pass, const online::PassInputs& in, bool) override {
        state_ = state_ * 31 + pass + in.of[0] * 7u + in.of[1] * 13u;
    }
    std::uint32_t Checksum() override { return state_; }
    void Confirmed(std::uint32_t) override {}

private:
    std::uint32_t state_ = 0;
    std::uint32_t slots_[online::kStateSlots] = {};
};

void BM_OnlineBytesPerPlayer(benchmark::State& state) {
    constexpr std::uint32_t kPasses = 3600;  // a minute's match
    const auto delayMs = static_cast<std::uint32_t>(state.range(0));
    double bytesPerSecond = 0;
    std::vector<std::uint32_t> shownMs, ownMs;
    for (auto _ : state) {
        Room rooms[2];
        rooms[0].other = &rooms[1];
        rooms[1].other = &rooms[0];
        Counter games[2];
        std::uint32_t now = 0;
        online::LinkSim links[2] = {online::LinkSim(rooms[0], {delayMs, 0, 0, 1}),
                                    online::LinkSim(rooms[1], {delayMs, 0, 0, 2})};
        online::PeerConfig config;
        config.gameVersion = "bench";
        online::Peer one(games[0], links[0], config);
        config.side = online::Side::Two;
        online::Peer two(games[1], links[1], config);
        online::Peer* peers[2] = {&one, &two};
        std::uint32_t startMs = 0, endMs = 0;
        // Side one's swings not yet shown on side two: the pass each counts at, and when pressed.
        struct Press {
            std::uint32_t pass, atMs;
        };
        std::deque<Press> unseen, unseenHere;
        online::Input lastOwn = 0;
        shownMs.clear();
        ownMs.clear();
        for (int frame = 0; one.Now() != online::Peer::State::Over || two.Now() != online::Peer::State::Over;
             ++frame) {
            now += frame % 3 == 2 ? 16 : 17;
            for (int side = 0; side < 2; ++side) {
                links[side].Tick(now);
                online::Peer& peer = *peers[side];
                if (peer.Now() == online::Peer::State::Over) continue;
                if (peer.Rollback().ConfirmedPass() >= kPasses) {
                    peer.Finish();
                    if (side == 0) endMs = now;
                    continue;
                }
                const online::Input own = (frame / 7 + side) % 5 == 0 ? online::kSword : 0;
                const std::uint32_t before = peer.Rollback().OwnThrough();
                peer.Frame(now, own);
                const online::Session& rollback = peer.Rollback();
                if (side == 0 && rollback.OwnThrough() != before) {  // the input was taken
                    if (own && !lastOwn) {
                        unseen.push_back({rollback.OwnThrough(), now});
                        unseenHere.push_back(unseen.back());
                    }
                    lastOwn = own;
                }
                while (side == 0 && !unseenHere.empty() && rollback.Played() >= unseenHere.front().pass) {
                    ownMs.push_back(now - unseenHere.front().atMs);
                    unseenHere.pop_front();
                }
                while (side == 1 && !unseen.empty() && rollback.OtherThrough() >= unseen.front().pass &&
                       rollback.Played() >= unseen.front().pass) {
                    shownMs.push_back(now - unseen.front().atMs);
                    unseen.pop_front();
                }
                if (side == 0 && startMs == 0 && peer.Now() == online::Peer::State::Playing) startMs = now;
            }
        }
        bytesPerSecond = static_cast<double>(rooms[0].sent) * 1000.0 / (endMs - startMs);
    }
    state.counters["bytes_per_s_per_player"] = bytesPerSecond;
    std::sort(shownMs.begin(), shownMs.end());
    if (!shownMs.empty()) {
        state.counters["press_shown_ms_p50"] = shownMs[shownMs.size() / 2];
        state.counters["press_shown_ms_p99"] = shownMs[shownMs.size() * 99 / 100];
        state.counters["press_shown_ms_max"] = shownMs.back();
    }
    std::sort(ownMs.begin(), ownMs.end());
    if (!ownMs.empty()) {
        state.counters["press_own_ms_p50"] = ownMs[ownMs.size() / 2];
        state.counters["press_own_ms_max"] = ownMs.back();
    }
}
BENCHMARK(BM_OnlineBytesPerPlayer)->Arg(0)->Arg(50)->Arg(150)->Unit(benchmark::kMillisecond);

}  // namespace
