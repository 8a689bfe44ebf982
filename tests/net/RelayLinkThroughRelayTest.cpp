// Two players' links through the real zorble-relay: a room created and joined, messages both
// ways, a join to no room refused, the other player's leaving seen.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "RelayProcess.h"
#include "app/RelayLink.h"
#include "platform/Net.h"

using Status = online::Transport::Status;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Polls both until done says so; generous for a busy machine.
bool Within(const std::function<bool()>& done, RelayLink& a, RelayLink* b = nullptr) {
    // Polls the links before asking done, so both keep moving even when done looks at only one of
    // them. The clock is read last, so a condition that is met late still passes.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        a.Poll();
        if (b != nullptr) b->Poll();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        plat::net::Wait(20);
    }
}

}  // namespace

TEST(RelayLinkThroughRelay, PairsCarriesAndParts) {
    RelayProcess relay;
    ASSERT_TRUE(relay.started()) << relay.log();
    const std::string url = "ws://127.0.0.1:" + std::to_string(relay.port()) + "/";

    // Created in small letters and joined below in capitals: both must name the same room.
    RelayLink host(url, "zorble", RelayLink::Role::Create);
    ASSERT_TRUE(Within([&] { return host.Poll() != Status::Opening; }, host));
    ASSERT_EQ(host.Poll(), Status::Waiting) << host.Why();

    // A well-formed code that nobody has created, so the refusal has to come from the relay and
    // not from the link's own check.
    RelayLink stray(url, "QQQQQQ", RelayLink::Role::Join);
    ASSERT_TRUE(Within([&] { return stray.Poll() == Status::Refused; }, stray)) << stray.Why();
    EXPECT_STREQ(stray.Why(), "no-room");

    // On the heap so that the test can destroy this link halfway through.
    auto guest = std::make_unique<RelayLink>(url, "ZORBLE", RelayLink::Role::Join);
    ASSERT_TRUE(Within([&] { return host.Poll() == Status::Paired && guest->Poll() == Status::Paired; }, host,
                       guest.get()))
        << host.Why() << " / " << guest->Why();

    // Unequal sizes and contents, so a message returned to its own sender would be noticed.
    const Bytes there{1, 2, 3}, back(4000, 0x5A);
    ASSERT_TRUE(host.Send(there.data(), there.size()));
    ASSERT_TRUE(guest->Send(back.data(), back.size()));
    Bytes atGuest, atHost;
    const auto bothHeard = [&] {
        // Receives only until something has come, so that a later call cannot replace the first
        // message while the other side still waits.
        if (atGuest.empty()) guest->Receive(atGuest);
        if (atHost.empty()) host.Receive(atHost);
        return !atGuest.empty() && !atHost.empty();
    };
    ASSERT_TRUE(Within(bothHeard, host, guest.get()));
    EXPECT_EQ(atGuest, there);
    EXPECT_EQ(atHost, back);

    // Destroying the link is how the guest leaves. The wait ends on any change from Paired, and
    // the check after it insists on Left, not Lost.
    guest.reset();
    ASSERT_TRUE(Within([&] { return host.Poll() != Status::Paired; }, host));
    EXPECT_EQ(host.Poll(), Status::Left) << host.Why();
}
