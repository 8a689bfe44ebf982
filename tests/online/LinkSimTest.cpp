// The simulated bad link: its command-line form, and how it holds back, reorders and drops.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "MemoryLink.h"
#include "online/LinkSim.h"

namespace {

using online::LinkFaults;

// A spec is a comma-separated list of key=value pairs in any order, with no key twice; missing
// keys keep 0, or 1 for the seed. Values are plain decimal digits: delay goes up to 10000, drop to
// 100 and seed to the largest 32-bit number.
TEST(LinkSim, ReadsItsSpec) {
    struct Case {
        const char* text;
        bool ok;
        LinkFaults faults;
    } cases[] = {
        {"", true, {0, 0, 0, 1}},
        {"delay=150,jitter=30,drop=10,seed=7", true, {150, 30, 10, 7}},
        {"seed=4294967295,drop=100", true, {0, 0, 100, 4294967295u}},
        {"delay=10000", true, {10000, 0, 0, 1}},
        {"delay=10001", false, {}},
        {"jitter=99999999999999", false, {}},
        {"drop=101", false, {}},
        {"seed=4294967296", false, {}},
        {"delay=5,delay=6", false, {}},
        {"delay=", false, {}},
        {"delay=-5", false, {}},
        {"delay=5,", false, {}},
        {",delay=5", false, {}},
        {"lag=5", false, {}},
        {"delay", false, {}},
        {"delay=5 ", false, {}},
        {"delay=0x10", false, {}},
    };
    for (const Case& c : cases) {
        LinkFaults faults;
        std::string error;
        EXPECT_EQ(online::ParseLinkFaults(c.text, faults, error), c.ok) << c.text;
        EXPECT_EQ(error.empty(), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(faults.delayMs, c.faults.delayMs) << c.text;
        EXPECT_EQ(faults.jitterMs, c.faults.jitterMs) << c.text;
        EXPECT_EQ(faults.dropPercent, c.faults.dropPercent) << c.text;
        EXPECT_EQ(faults.seed, c.faults.seed) << c.text;
    }
}

// Sends 1000 numbered messages at once and notes when each comes out.
std::vector<std::pair<std::uint32_t, int>> Through(const LinkFaults& faults) {
    // The link reads its time from this variable through the lambda, so time passes only in the
    // loop below and the result doesn't depend on the machine's speed.
    std::uint32_t now = 1000;
    MemoryLink a(now), b(now);
    MemoryLink::Join(a, b);
    online::LinkSim link(a, faults, [&now] { return now; });
    for (int i = 0; i < 1000; ++i) {
        // Numbers up to 999 need two bytes, low byte first; the receiving loop puts them together
        // again.
        const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)};
        link.Send(bytes, 2);
    }
    std::vector<std::pair<std::uint32_t, int>> out;
    std::vector<std::uint8_t> message;
    for (; now < 1000 + 400; ++now) {
        link.Poll();
        while (b.Receive(message)) out.emplace_back(now - 1000, message[0] | message[1] << 8);
    }
    // The 400 ms are longer than the longest hold in these tests, 150 + 30, so whatever wasn't
    // dropped must be out by now.
    EXPECT_EQ(link.Held(), 0u);
    return out;
}

// Without jitter, messages due at the same time keep their sending order. With it each is held 150
// ± 30 ms, which mixes up messages sent together, and a 10 percent drop leaves about 900 of 1000.
TEST(LinkSim, HoldsBackReordersAndDrops) {
    const auto steady = Through({50, 0, 0, 1});
    ASSERT_EQ(steady.size(), 1000u);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(steady[i], std::make_pair(50u, i));

    const auto bad = Through({150, 30, 10, 9});
    EXPECT_GT(bad.size(), 850u);
    EXPECT_LT(bad.size(), 950u);
    bool reordered = false;
    for (std::size_t i = 0; i < bad.size(); ++i) {
        EXPECT_GE(bad[i].first, 120u);
        EXPECT_LE(bad[i].first, 180u);
        if (i > 0) {
            EXPECT_GE(bad[i].first, bad[i - 1].first);
            reordered |= bad[i].second < bad[i - 1].second;
        }
    }
    EXPECT_TRUE(reordered);
    // The faults follow from the seed: the same one repeats the run exactly, another one changes
    // it.
    EXPECT_EQ(Through({150, 30, 10, 9}), bad);
    EXPECT_NE(Through({150, 30, 10, 10}), bad);
}

}  // namespace
