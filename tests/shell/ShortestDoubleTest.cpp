// The trace's doubles written without std::to_chars (the browser build's C++ library has none
// for doubles) must read exactly as to_chars writes them.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "sim/ShortestDouble.h"

namespace {

std::string ToChars(double v) {
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

TEST(ShortestDoubleTest, WritesWhatToCharsWrites) {
    const double cases[] = {0.0,   -0.0,    1.0,    -600.0, 59.99999999999999, 735.8000000000001, 0.1,
                            1e-5,  1.5e-7,  1e21,   1e22,   123456789012345678.0, 5e-324, 1.7976931348623157e308,
                            100.0, 1234.5,  0.001,  -2.5e-3, 3.0e15, 4.35e16, 1e16, 12345e10};
    for (double v : cases) EXPECT_EQ(ShortestDouble(v), ToChars(v)) << ToChars(v);
}

TEST(ShortestDoubleTest, WritesWhatToCharsWritesForRandomBits) {
    std::mt19937 bits(7);
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t raw = (static_cast<std::uint64_t>(bits()) << 32) | bits();
        double v;
        std::memcpy(&v, &raw, sizeof v);
        if (!std::isfinite(v)) continue;
        ASSERT_EQ(ShortestDouble(v), ToChars(v)) << ToChars(v);
    }
    // Game-like values: small fractions of a few hundred pixels.
    for (int i = 0; i < 200000; ++i) {
        double v = (static_cast<double>(bits()) - 2147483648.0) / static_cast<double>(1 + (bits() & 0xFFFF));
        ASSERT_EQ(ShortestDouble(v), ToChars(v)) << ToChars(v);
    }
}

}  // namespace
