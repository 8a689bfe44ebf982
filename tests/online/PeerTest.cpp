// Two peers over a simulated room and bad links, on a simulated clock: they finish a match with
// the same final passes, find a desync on both sides, notice a silent side, refuse other
// versions, and shrug off hostile messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "MemoryLink.h"
#include "ToyGame.h"
#include "online/LinkSim.h"
#include "online/Peer.h"

namespace {

using online::LinkFaults;
using online::Peer;

constexpr std::uint32_t kLastPass = 1200;

class Match {
public:
    using Adjust = std::function<void(int side, online::PeerConfig&)>;
    Match(const LinkFaults& one, const LinkFaults& two, const Adjust& adjust = nullptr)
        : wires_{MemoryLink(now), MemoryLink(now)} {
        MemoryLink::Join(wires_[0], wires_[1]);
        const LinkFaults faults[2] = {one, two};
        for (int side = 0; side < 2; ++side) {
            links_[side] = std::make_unique<online::LinkSim>(wires_[side], faults[side], [this] { return now; });
            online::PeerConfig c;
            c.side = static_cast<online::Side>(side);
            c.delay = side == 0 ? 2 : 5;  // side Two takes side One's
            c.seed = side == 0 ? 1234 : 0;
            c.gameVersion = "1.4.0";
            c.dataChecksum = 0xabcdef;
            if (adjust) adjust(side, c);
            peers_[side] = std::make_unique<Peer>(toys[side], *links_[side], c);
        }
    }

    // Plays frames at framesPerSecond until both sides are over or the time runs out; each side
    // finishes in the frame its pass kLastPass becomes final.
    void Run(std::uint32_t untilMs, const std::function<void()>& eachFrame = nullptr) {
        for (int frame = 0; now < untilMs; ++frame) {
            now = static_cast<std::uint32_t>((frame + 1) * 1000LL / framesPerSecond);
            if (eachFrame) eachFrame();
            for (int side = 0; side < 2; ++side) {
                if (now >= frozenFromMs[side] && now < frozenUntilMs[side]) continue;
                Peer& peer = *peers_[side];
                if (peer.Now() == Peer::State::Over) {
                    peer.Frame(now, 0);  // lets the link's last messages go
                    continue;
                }
                const bool twice = extraFrameEvery[side] > 0 && frame % extraFrameEvery[side] == 0;
                for (int call = 0; call < (twice ? 2 : 1) && peer.Now() != Peer::State::Over; ++call) {
                    peer.Frame(now, keys_[side]() % 4 == 0 ? online::kSword : 0);
                    if (peer.Rollback().ConfirmedPass() >= kLastPass) peer.Finish();
                }
                if (peer.Now() == Peer::State::Over && endedMs[side] == 0) {
                    endedMs[side] = now;
                    if (leaveOnFinish) {
                        // Out of the room at once, the last messages let go first.
                        links_[side]->Tick(now);
                        wires_[1 - side].status = online::Transport::Status::Left;
                    }
                }
            }
            if (endedMs[0] && endedMs[1]) return;
        }
    }

    Peer& peer(int side) { return *peers_[side]; }
    MemoryLink& wire(int side) { return wires_[side]; }

    std::uint32_t now = 0;
    ToyGame toys[2];
    std::uint32_t frozenFromMs[2] = {~0u, ~0u};  // a side's machine stops drawing frames for a while
    std::uint32_t frozenUntilMs[2] = {~0u, ~0u};
    int extraFrameEvery[2] = {0, 0};  // a side whose display runs faster
    bool leaveOnFinish = false;       // a side leaves the room as it finishes
    int framesPerSecond = 60;         // the match's schedule
    std::uint32_t endedMs[2] = {0, 0};

private:
    MemoryLink wires_[2];
    std::unique_ptr<online::LinkSim> links_[2];
    std::unique_ptr<Peer> peers_[2];
    std::mt19937 keys_[2] = {std::mt19937(1), std::mt19937(2)};
};

void ExpectSameFinals(Match& m) {
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(m.peer(side).Why(), Peer::Ending::Finished) << "side " << side;
        EXPECT_EQ(m.toys[side].badSlots, 0);
        EXPECT_EQ(m.toys[side].begun, std::vector<std::uint32_t>{1234}) << "side " << side;
        ASSERT_GE(m.toys[side].finals.size(), kLastPass) << "side " << side;
        m.toys[side].finals.resize(kLastPass);
        std::vector<std::uint32_t> heard = m.toys[side].sounds;
        std::sort(heard.begin(), heard.end());
        EXPECT_EQ(std::adjacent_find(heard.begin(), heard.end()), heard.end()) << "a sound played twice";
    }
    EXPECT_TRUE(m.toys[0].finals == m.toys[1].finals);
    EXPECT_EQ(m.peer(1).Seed(), 1234u);
}

TEST(Peer, BothSidesFinishWithTheSameFinalPassesOverBadLinks) {
    struct Case {
        const char* name;
        LinkFaults one, two;  // each side's sending
        std::uint32_t stallMs;  // the link holds everything both ways from 3 s for this long
        int fewestTripMs, mostTripMs;
        std::uint64_t mostBytesPerSecond;  // sent by one side
        bool leaveOnFinish;
    } cases[] = {
        {"clean", {0, 0, 0, 1}, {0, 0, 0, 2}, 0, 0, 60, 1000, false},
        {"50 ms", {50, 0, 0, 1}, {50, 0, 0, 2}, 0, 100, 170, 1300, false},
        {"150 ms, 30 jitter, 10% dropped", {150, 30, 10, 5}, {150, 30, 10, 6}, 0, 240, 420, 1800, false},
        {"one side stalling 2 s", {0, 0, 0, 1}, {0, 0, 0, 2}, 2000, 0, 60, 1100, false},
        // Side Two stops for half a second near the end, so side One finishes well before it.
        {"clean, the first to finish leaving the room", {0, 0, 0, 1}, {0, 0, 0, 2}, 0, 0, 600, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Match m(c.one, c.two);
        m.leaveOnFinish = c.leaveOnFinish;
        if (c.leaveOnFinish) {
            m.frozenFromMs[1] = 19500;
            m.frozenUntilMs[1] = 20000;
        }
        for (int side = 0; side < 2; ++side) {
            m.wire(side).stallFromMs = 3000;
            m.wire(side).stallUntilMs = 3000 + c.stallMs;
        }
        m.Run(120000);
        ExpectSameFinals(m);
        for (int side = 0; side < 2; ++side) {
            EXPECT_GE(m.peer(side).RoundTripMs(), c.fewestTripMs);
            EXPECT_LE(m.peer(side).RoundTripMs(), c.mostTripMs);
            EXPECT_LE(m.wire(side).bytesSent * 1000 / m.now, c.mostBytesPerSecond) << "side " << side;
        }
        // Neither side waited on the other much longer than the link made it.
        EXPECT_LT(m.now, (kLastPass + 1200) * 17u + c.stallMs);
    }
}

TEST(Peer, ASideWithAFasterDisplayWaitsForTheOther) {
    Match m({50, 0, 0, 1}, {50, 0, 0, 2});
    m.extraFrameEvery[0] = 6;  // 70 frames a second against 60
    m.Run(120000);
    ExpectSameFinals(m);
    // Running on ahead into every guess it may make, it would play each pass about three times
    // over; waiting now and then it stays about a pass ahead.
    EXPECT_LT(m.peer(0).Rollback().PassesPlayedAgain(), kLastPass * 3 / 2);
}

TEST(Peer, KeepsToTheMatchsScheduleAtAnyRate) {
    const struct {
        int rate;
        std::uint32_t linkMs;
    } cases[] = {{30, 0}, {60, 50}, {240, 20}};
    for (const auto [rate, linkMs] : cases) {
        Match m({linkMs, 0, 0, 1}, {linkMs, 0, 0, 2});
        m.framesPerSecond = rate;
        m.Run(120000);
        ExpectSameFinals(m);
        // Neither side waits on a guess of the other's progress made for another rate.
        EXPECT_LT(m.now, kLastPass * 1000 / rate * 11 / 10) << rate << " frames a second";
    }
}

TEST(Peer, ADesyncIsReportedByBothSidesAtTheNextChecksum) {
    Match m({0, 0, 0, 1}, {0, 0, 0, 2});
    m.toys[0].perturbAt = 301;
    m.Run(60000);
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(m.peer(side).Why(), Peer::Ending::Desync) << side;
        EXPECT_EQ(m.peer(side).DesyncPass(), 360u) << side;
        EXPECT_LE(m.peer(side).Rollback().Played(), 380u) << side;
    }
}

TEST(Peer, ASilentSideHasLeftAfterThreeSeconds) {
    Match m({0, 0, 0, 1}, {0, 0, 0, 2});
    m.frozenFromMs[1] = 2000;
    m.Run(20000);
    EXPECT_EQ(m.peer(0).Why(), Peer::Ending::Left);
    EXPECT_GE(m.endedMs[0], 5000u);
    EXPECT_LE(m.endedMs[0], 5100u);
}

TEST(Peer, OtherVersionsOrDataEndBothSides) {
    const Match::Adjust differences[] = {
        [](int side, online::PeerConfig& c) { c.gameVersion = side ? "1.4.1" : "1.4.0"; },
        [](int side, online::PeerConfig& c) { c.dataChecksum += static_cast<std::uint32_t>(side); },
    };
    for (const auto& difference : differences) {
        Match m({0, 0, 0, 1}, {30, 0, 0, 2}, difference);
        m.Run(2000);
        for (int side = 0; side < 2; ++side) EXPECT_EQ(m.peer(side).Why(), Peer::Ending::VersionsDiffer) << side;
        EXPECT_EQ(m.toys[0].state.pass + m.toys[1].state.pass, 0u);
    }
}

}  // namespace

namespace {

std::vector<std::uint8_t> Bytes(std::initializer_list<int> head, std::size_t fill = 0, int with = 0) {
    std::vector<std::uint8_t> b;
    for (int v : head) b.push_back(static_cast<std::uint8_t>(v));
    b.insert(b.end(), fill, static_cast<std::uint8_t>(with));
    return b;
}

TEST(Peer, HostileMessagesChangeNothing) {
    const std::vector<std::uint8_t> hostile[] = {
        {},
        Bytes({1}),                                          // hello, cut short
        Bytes({1, 1, 0, 1, 200}, 8),                         // hello, a version longer than allowed
        Bytes({1, 1, 0, 0, 5, '1', '.', '4', '.', '0', 0xef, 0xcd, 0xab, 0, 9, 0, 0, 0, 9}),  // delay 9
        Bytes({1, 1, 0, 0, 5, '1', '.', '4', '.', '0', 0xef, 0xcd, 0xab, 0, 7, 0, 0, 0, 1}),  // another seed
        Bytes({1, 1, 0, 1, 5, '1', '.', '4', '.', '0', 0xef, 0xcd, 0xab, 0}),  // the same side again
        Bytes({2, 0, 0, 0, 0, 1, 0, 0, 0, 65}, 65, 1),       // 65 inputs
        Bytes({2, 0, 0, 0, 0, 1, 0, 0, 0, 10}, 3, 1),        // fewer inputs than counted
        Bytes({2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}),            // pass 0
        Bytes({2, 0, 0, 0, 0, 0xf0, 0xff, 0xff, 0xff, 64}, 64, 1),  // passes beyond the last
        Bytes({2, 0, 0, 0, 0, 0x40, 0x42, 0x0f, 0, 1, 1}),   // a million passes ahead
        Bytes({2, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0}),   // acknowledging what was never sent
        Bytes({2, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 7}),         // a byte too many
        Bytes({2}, 100000, 1),                               // huge
        Bytes({0, 1, 2, 3}),
        Bytes({7, 1, 2, 3}),
        Bytes({255}, 4000, 255),
        Bytes({3, 61, 0, 0, 0, 1, 2, 3, 4}),                 // a checksum off the beat
        Bytes({3, 0, 0, 0, 0, 1, 2, 3, 4}),
        Bytes({6, 9, 0, 0, 0, 0}),                           // goodbye for no known reason
        Bytes({5, 0xff, 0xff, 0xff, 0x7f, 0xff, 0xff, 0xff, 0xff}),  // a pong from the future
        Bytes({4, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}),      // a ping from a pass far ahead
    };
    Match m({0, 0, 0, 1}, {20, 0, 0, 2});
    bool sent = false;
    m.Run(60000, [&] {
        if (sent || m.now < 3000) return;
        sent = true;
        for (int side = 0; side < 2; ++side) {
            for (const auto& message : hostile) m.wire(side).Send(message.data(), message.size());
            const auto ping = Bytes({4, 0, 0, 0, 0, 1, 0, 0, 0});
            for (int i = 0; i < 3000; ++i) m.wire(side).Send(ping.data(), ping.size());
        }
    });
    ExpectSameFinals(m);
    // No flood answered with a flood: an inputs message a frame, a ping and a pong now and then.
    for (int side = 0; side < 2; ++side) EXPECT_LT(m.wire(side).messagesSent - 3000 - std::size(hostile), m.now * 70 / 1000);
}

}  // namespace

namespace {

TEST(Peer, FollowsTheRoom) {
    using Status = online::Transport::Status;
    struct Case {
        Status room;
        std::uint32_t forMs;
        Peer::State state;
        Peer::Ending why;
    } cases[] = {
        // No one is there to be silent before the room is paired.
        {Status::Opening, 10000, Peer::State::Connecting, Peer::Ending::None},
        {Status::Waiting, 10000, Peer::State::Connecting, Peer::Ending::None},
        {Status::Paired, 2900, Peer::State::Handshaking, Peer::Ending::None},
        {Status::Paired, 3100, Peer::State::Over, Peer::Ending::Left},
        {Status::Left, 100, Peer::State::Over, Peer::Ending::Left},
        {Status::Refused, 100, Peer::State::Over, Peer::Ending::Refused},
        {Status::Lost, 100, Peer::State::Over, Peer::Ending::RelayLost},
    };
    for (const Case& c : cases) {
        std::uint32_t now = 0;
        MemoryLink a(now), b(now);
        MemoryLink::Join(a, b);
        a.status = c.room;
        ToyGame toy;
        Peer peer(toy, a, online::PeerConfig{});
        for (now = 17; now <= c.forMs; now += 17) peer.Frame(now, 0);
        EXPECT_EQ(peer.Now(), c.state) << static_cast<int>(c.room) << " for " << c.forMs;
        EXPECT_EQ(peer.Why(), c.why) << static_cast<int>(c.room) << " for " << c.forMs;
    }
}

}  // namespace
