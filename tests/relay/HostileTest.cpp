// Hostile clients against the relay while an honest room plays through it: each hostile
// connection ends closed, the honest room never notices, the relay's memory stays bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "RawSocket.h"
#include "RelayClient.h"
#include "RelayProcess.h"

namespace {

using namespace std::chrono_literals;

// Two players in room CODE, both told "paired".
bool pairUp(RelayClient& one, RelayClient& two, std::uint16_t port, const std::string& code) {
    // The order matters: "waiting" confirms that the room exists before the second player asks to
    // join it.
    return one.open(port, "/create/" + code) && one.word() == "waiting" && two.open(port, "/join/" + code) &&
           two.word() == "paired" && one.word() == "paired";
}

// One exchange each way, as two players at 60 passes a second would.
bool exchange(RelayClient& one, RelayClient& two, int n) {
    // Side and number are part of the text, so an echo, a stale frame or one from another room
    // fails the comparison.
    std::string a = "one " + std::to_string(n), b = "two " + std::to_string(n);
    if (!one.send(a) || !two.send(b)) return false;
    auto gotA = two.next(), gotB = one.next();
    return gotA && gotA->data == a && gotB && gotB->data == b;
}

// Runs in its own thread; true when every hostile connection ended closed.
using Attack = std::function<bool(std::uint16_t port)>;

// A null word accepts whatever the relay says before closing, even nothing. The partner must be
// told "left" in either case.
bool oversized(std::uint16_t port, std::size_t size, const char* word) {
    RelayClient one, two;
    if (!pairUp(one, two, port, "BIGMSG")) return false;
    // The result is ignored because the relay may close while the message is still being written.
    one.send(std::string(size, 'x'));
    std::string said = one.word();
    return (word == nullptr || said == word) && one.endsWithin(10s) && two.word() == "left";
}

bool garbage(std::uint16_t port) {
    // A fixed seed sends the same junk on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 20; ++i) {
        RawSocket socket(port);
        std::string junk(64 * 1024, '\0');
        for (char& c : junk) c = static_cast<char>(random());
        socket.send(junk);  // the relay may stop reading half way
        if (!socket.readToEnd(10s)) return false;
    }
    return true;
}

bool flood(std::uint16_t port) {
    RelayClient one, two;
    if (!pairUp(one, two, port, "FLOODR")) return false;
    for (int i = 0; i < 2000 && !one.closed(); ++i) one.send("flood");
    // The partner reads what came through, then "left".
    for (int i = 0; i < 2000; ++i) {
        auto frame = two.next();
        if (!frame) return false;
        // Players' frames are binary here, so the first text frame is the relay's own word. It
        // must be "left", and the flooder must have been told something before its connection
        // ended.
        if (frame->text) return frame->data == "left" && one.word(10s) != "" && one.endsWithin(10s);
    }
    // All 2000 frames came through with no word from the relay: the rate was not held.
    return false;
}

bool joinStorm(std::uint16_t port) {
    std::mt19937 random(11);
    std::string last;
    for (int i = 0; i < 60; ++i) {
        std::string code;
        // Six letters give 26^6, about 309 million codes, so a guess is expected to find no room.
        for (int k = 0; k < 6; ++k) code += static_cast<char>('A' + random() % 26);
        RelayClient guess;
        if (!guess.open(port, "/join/" + code)) return false;
        last = guess.word();
        if (last != "error no-room" && last != "error too-many-tries") return false;
        if (!guess.endsWithin(10s)) return false;
    }
    // Early guesses may be answered "no-room", but by the sixtieth the relay must be refusing to
    // look at all.
    return last == "error too-many-tries";
}

bool idleCrowd(std::uint16_t port) {
    std::vector<std::unique_ptr<RawSocket>> crowd;
    for (int i = 0; i < 2000; ++i) {
        crowd.push_back(std::make_unique<RawSocket>(port));
        // Every second connection sends a request without the blank line that ends it; the others
        // send nothing. Neither kind ever completes a handshake.
        if (i % 2 == 0) crowd.back()->send("GET /create/CROWDS HTTP/1.1\r\nUpgrade: websocket\r\n");
    }
    // Reading starts only once all 2000 are open, so the relay has to hold the crowd rather than
    // meet its members one by one.
    for (auto& socket : crowd) {
        if (!socket->connected() || !socket->readToEnd(30s)) return false;
    }
    return true;
}

// The upgrade is written by hand because a RelayClient would answer pings by itself while reading.
// A server's frames are not masked, so "error idle" can be searched for in the raw bytes.
bool silentAfterUpgrade(std::uint16_t port) {
    RawSocket socket(port);
    socket.send("GET /create/SILENT HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    std::string received;  // never answering the relay's pings
    return socket.readToEnd(30s, &received) && received.find("error idle") != std::string::npos;
}

bool slowReader(std::uint16_t port) {
    RelayClient one, sleeper;
    sleeper.setReceiveBuffer(4096);
    if (!pairUp(one, sleeper, port, "SLOWRD")) return false;
    // The sleeper reads nothing more; the other sends until the relay gives up on it.
    const std::string message(4000, 's');
    // At most 100000 messages of 4000 bytes, 400 MB in all, far beyond the memory limit the test
    // sets if the relay kept them for the sleeper.
    for (int i = 0; i < 100000; ++i) {
        if (!one.send(message)) return false;
        // A brief look every 64 messages is enough to notice "left"; a read that times out stays
        // pending and is picked up by the next look.
        if (i % 64 == 0) {
            auto frame = one.next(1ms);
            if (frame) return frame->text && frame->data == "left" && sleeper.endsWithin(30s);
        }
    }
    return false;
}

TEST(RelayUnderAttack, HostileClientsEndClosedAndTheHonestRoomPlaysOn) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Attack attack;
    };
    // Each case gets a relay of its own. The short timeouts make the idle cases end in seconds,
    // and the slow reader's high rate and burst keep its sender from being cut off as a flood
    // first.
    const Case cases[] = {
        {"a message over the size", {}, [](std::uint16_t p) { return oversized(p, 5000, "error too-big"); }},
        {"a frame far over it", {}, [](std::uint16_t p) { return oversized(p, 8 << 20, nullptr); }},
        {"not WebSocket at all", {}, garbage},
        {"a flood over the rate", {}, flood},
        {"a join storm guessing codes", {}, joinStorm},
        {"2000 connections that never upgrade", {"--handshake-seconds", "2"}, idleCrowd},
        {"upgraded, then silent", {"--idle-seconds", "2", "--ping-seconds", "1"}, silentAfterUpgrade},
        {"a slow reader", {"--max-rate", "1000000", "--burst", "1000000"}, slowReader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelayProcess relay(c.args);
        ASSERT_TRUE(relay.started());
        RelayClient one, two;
        ASSERT_TRUE(pairUp(one, two, relay.port(), "HONEST"));
        // Only done is read while the thread runs, so only it is atomic; attackEnded is read after
        // the join.
        std::atomic<bool> done{false};
        bool attackEnded = false;
        std::thread attacker([&] {
            attackEnded = c.attack(relay.port());
            done = true;
        });
        int exchanges = 0;
        bool honest = true;
        long peakKiB = 0;
        auto slowest = 0ms;
        // Runs as long as the attack does, and for ten exchanges at least, so that an attack over
        // at once is still measured against.
        while (honest && (!done || exchanges < 10)) {
            auto start = std::chrono::steady_clock::now();
            honest = exchange(one, two, exchanges++);
            slowest = std::max(slowest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - start));
            // Sampled once a pass, as memory taken during the attack may be given back before its
            // end.
            peakKiB = std::max(peakKiB, relay.residentKiB());
            std::this_thread::sleep_for(16ms);
        }
        // The thread uses the relay and locals by reference, so it must end before they go out of
        // scope; an ASSERT that returned before this line would break that.
        attacker.join();
        EXPECT_TRUE(honest) << "after " << exchanges << " exchanges";
        EXPECT_TRUE(attackEnded);
        EXPECT_TRUE(relay.alive());
#ifndef ZORBLE_RELAY_SANITIZED
        // 64 MiB. A sanitized build is left out because the sanitizer's own bookkeeping adds to
        // the resident size.
        EXPECT_LT(peakKiB, 64 * 1024);
#endif
        // Not a measure of speed: a relay held up by the attacker stalls for seconds, not for
        // what a loaded machine costs.
        EXPECT_LT(slowest, 5s);
        std::string log = relay.log();
        // Hostile connections must not earn a log line each: 2000 of them still leave fewer than
        // ten.
        EXPECT_LT(std::count(log.begin(), log.end(), '\n'), 10) << log;
        EXPECT_TRUE(honest && exchange(one, two, exchanges));
    }
}

}  // namespace
