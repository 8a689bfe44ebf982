// The vector loops against the plain ones (the browser build's) on the same random pixels:
// every row mix and every turned sample the same, bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/core/PixelSpans.h"
#include "platform/core/TurnedSpans.h"

namespace {

using namespace plat::detail;

// Premultiplied words, a third see-through and a third opaque.
std::uint32_t RandomWord(std::mt19937& rng) {
    std::uint32_t argb = rng();
    switch (rng() % 3) {
        case 0: return 0;
        case 1: return argb | 0xFF000000u;
        default: return Premultiply(argb);
    }
}

Tint RandomTint(std::mt19937& rng) {
    if (rng() % 2 == 0) return Tint{};
    std::uint32_t x = rng();
    return Tint{std::uint8_t(x), std::uint8_t(x >> 8), std::uint8_t(x >> 16), std::uint8_t(x >> 24)};
}

std::vector<std::uint32_t> Words(std::mt19937& rng, int n, std::uint32_t orMask) {
    std::vector<std::uint32_t> v(static_cast<std::size_t>(n));
    for (auto& w : v) w = RandomWord(rng) | orMask;
    return v;
}

TEST(PixelLoops, VectorAndPlainGiveTheSamePixels) {
    constexpr int kW = 37, kH = 29;
    std::mt19937 rng(2026);
    std::vector<std::uint32_t> picture = Words(rng, kW * kH, 0);
    Texels texels{picture.data(), kW, kW, kH};
    using RowMix = void (*)(std::uint32_t*, const std::uint32_t*, int, Tint);
    const struct {
        const char* name;
        RowMix vector, plain;
    } rows[] = {{"blend", BlendSpan, plain::BlendSpan}, {"fade", FadeSpan, plain::FadeSpan}, {"add", AddSpan, plain::AddSpan}};
    using TurnedMix = void (*)(const Texels&, Walk, int, std::uint32_t*, Tint);
    const struct {
        const char* name;
        TurnedMix vector, plain;
    } turned[] = {{"blend inside", BlendInside, plain::BlendInside}, {"add inside", AddInside, plain::AddInside}};
    for (int trial = 0; trial < 3000; ++trial) {
        int n = 1 + static_cast<int>(rng() % 150);
        Tint tint = RandomTint(rng);
        std::vector<std::uint32_t> src = Words(rng, n, 0), frame = Words(rng, n, 0xFF000000u);
        for (const auto& mix : rows) {
            std::vector<std::uint32_t> a = frame, b = frame;
            mix.vector(a.data(), src.data(), n, tint);
            mix.plain(b.data(), src.data(), n, tint);
            ASSERT_EQ(a, b) << mix.name << ", trial " << trial;
        }
        // A straight walk between two points whose four taps lie inside the picture.
        auto anywhere = [&](int side) { return static_cast<std::int64_t>(rng() % (std::uint32_t(side - 1) << 16)); };
        std::int64_t u0 = anywhere(kW), v0 = anywhere(kH), u1 = anywhere(kW), v1 = anywhere(kH);
        Walk walk{u0, v0, n > 1 ? (u1 - u0) / (n - 1) : 0, n > 1 ? (v1 - v0) / (n - 1) : 0};
        std::vector<std::uint32_t> a(static_cast<std::size_t>(n)), b(static_cast<std::size_t>(n));
        SampleInside(texels, walk, n, a.data());
        plain::SampleInside(texels, walk, n, b.data());
        ASSERT_EQ(a, b) << "samples, trial " << trial;
        for (const auto& mix : turned) {
            a = frame;
            b = frame;
            mix.vector(texels, walk, n, a.data(), tint);
            mix.plain(texels, walk, n, b.data(), tint);
            ASSERT_EQ(a, b) << mix.name << ", trial " << trial;
        }
    }
}

// Many random mixes one after another over the same rows, by the vector loops and by the
// plain ones, so that a wrong pixel is mixed on: the same rows at every step, and at the end
// the checksum these loops give the frame, which a change to both alike would move too.
TEST(PixelLoops, RandomMixesOverTheSameRowsKeepTheirChecksum) {
    constexpr int kW = 41, kH = 33, kRowWidth = 203, kRows = 12;
    std::mt19937 rng(77);
    std::vector<std::uint32_t> picture = Words(rng, kW * kH, 0);
    Texels texels{picture.data(), kW, kW, kH};
    std::vector<std::uint32_t> vector = Words(rng, kRowWidth * kRows, 0xFF000000u), plain = vector;
    for (int op = 0; op < 20000; ++op) {
        int row = static_cast<int>(rng() % kRows), at = static_cast<int>(rng() % kRowWidth);
        int n = 1 + static_cast<int>(rng() % static_cast<std::uint32_t>(kRowWidth - at));
        std::size_t first = static_cast<std::size_t>(row) * kRowWidth + static_cast<std::size_t>(at);
        Tint tint = RandomTint(rng);
        int kind = static_cast<int>(rng() % 5);
        if (kind < 3) {
            std::vector<std::uint32_t> src = Words(rng, n, 0);
            const auto mix = kind == 0 ? BlendSpan : kind == 1 ? FadeSpan : AddSpan;
            const auto plainMix = kind == 0 ? plain::BlendSpan : kind == 1 ? plain::FadeSpan : plain::AddSpan;
            mix(&vector[first], src.data(), n, tint);
            plainMix(&plain[first], src.data(), n, tint);
        } else {
            auto anywhere = [&](int side) { return static_cast<std::int64_t>(rng() % (std::uint32_t(side - 1) << 16)); };
            std::int64_t u0 = anywhere(kW), v0 = anywhere(kH), u1 = anywhere(kW), v1 = anywhere(kH);
            Walk walk{u0, v0, n > 1 ? (u1 - u0) / (n - 1) : 0, n > 1 ? (v1 - v0) / (n - 1) : 0};
            const auto mix = kind == 3 ? BlendInside : AddInside;
            const auto plainMix = kind == 3 ? plain::BlendInside : plain::AddInside;
            mix(texels, walk, n, &vector[first], tint);
            plainMix(texels, walk, n, &plain[first], tint);
        }
        ASSERT_EQ(vector, plain) << "operation " << op << ", kind " << kind;
    }
    std::uint64_t sum = 14695981039346656037ull;  // FNV-1a over the words
    for (std::uint32_t word : vector) sum = (sum ^ word) * 1099511628211ull;
    EXPECT_EQ(sum, 0x7c0efbcd40c88408ull) << std::hex << sum;
}

}  // namespace
