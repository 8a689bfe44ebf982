/*
 * Checks how an ArchiveKey is made from a key string and how it is laid over data. FromText builds
 * keys from C strings and KeyBytes copies out their bytes, so the first tests can compare whole
 * keys with fixed tables. The Apply tests then run keys over buffers at chosen stream positions.
 * What they rest on is that the key byte used depends on the position modulo twelve, not on where
 * a buffer starts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "archive/ArchiveKey.h"

using arc::ArchiveKey;

namespace {

std::vector<std::uint8_t> KeyBytes(const ArchiveKey& k) {
    return std::vector<std::uint8_t>(k.Bytes(), k.Bytes() + ArchiveKey::kSize);
}

// The null test comes before strlen, which must not be given a null pointer; null goes on to
// FromString with length 0.
ArchiveKey FromText(const char* s) { return ArchiveKey::FromString(s, s ? std::strlen(s) : 0); }

}  // namespace

TEST(ArchiveKey, NoKeyStringIsTheTransformedDefaultFill) {
    // 0xAA through the twelve per-position transformations.
    std::vector<std::uint8_t> want = {0x55, 0xAA, 0x20, 0xAA, 0x09, 0x74,
                                      0x55, 0x95, 0x44, 0x55, 0x12, 0x4E};
    EXPECT_EQ(KeyBytes(FromText(nullptr)), want);
    EXPECT_EQ(KeyBytes(FromText("")), want);  // an empty key string is no key string
}

TEST(ArchiveKey, EachPositionHasItsOwnTransformation) {
    // All twelve bytes 0x01: complement, rotations, XORs.
    std::vector<std::uint8_t> want = {0xFE, 0x10, 0x8B, 0xFD, 0x54, 0xDF,
                                      0x80, 0x3E, 0xEA, 0x20, 0xB9, 0xA4};
    // One byte repeated fills the twelve positions, so differences in the result come from the
    // position alone: 0x01 becomes 0xFE by complement at position 0 and 0x10 by a four-bit
    // rotation at position 1.
    EXPECT_EQ(KeyBytes(FromText("\x01")), want);
}

TEST(ArchiveKey, ShortStringsRepeatAndLongOnesAreCut) {
    // Five letters fill twelve places as 5 + 5 + 2, which is why the long form ends in "Qu".
    EXPECT_EQ(FromText("Quenb"), FromText("QuenbQuenbQu"));
    EXPECT_EQ(FromText("ABCDEFGHIJKLM"), FromText("ABCDEFGHIJKL"));
    EXPECT_EQ(FromText("ABCDEFGHIJKLMNOPQ"), FromText("ABCDEFGHIJKL"));
    // These differ in their eighth letter, and eight letters repeat from position 8 on, so only
    // key byte 7 can tell the two keys apart.
    EXPECT_FALSE(FromText("Quenbric") == FromText("Quenbrid"));
    EXPECT_FALSE(FromText("Quenbric") == FromText(nullptr));
}

TEST(ArchiveKey, FallbackIsTwelveZeros) {
    EXPECT_EQ(KeyBytes(ArchiveKey::Fallback()), std::vector<std::uint8_t>(12, 0));
}

TEST(ArchiveKey, ApplyMatchesBytewiseXorAtEveryAlignment) {
    ArchiveKey k = FromText("Quenbric");
    // 0xFFFFFFFF catches a position cut to 32 bits: it is 3 modulo 12 and the next byte must use
    // key byte 4, while a counter that wrapped to 0 would use key byte 0.
    for (std::uint64_t position : {0ull, 1ull, 5ull, 11ull, 12ull, 13ull, 4095ull,
                                   0xFFFFFFFFull, 0x123456789ABCull}) {
        // The lengths sit on and beside one key period (12) and four (48), where a loop working in
        // blocks hands over to its tail. Length 0 must be accepted too.
        for (std::size_t length : {0u, 1u, 11u, 12u, 13u, 47u, 48u, 49u, 100u, 1000u}) {
            std::vector<std::uint8_t> data(length), want(length);
            for (std::size_t i = 0; i < length; ++i) {
                data[i] = static_cast<std::uint8_t>(i * 7 + 3);
                // The plain reference: at position 11 the first byte takes key byte 11 and the
                // second key byte 0.
                want[i] = data[i] ^ k.Bytes()[(position + i) % 12];
            }
            k.Apply(data.data(), length, position);
            EXPECT_EQ(data, want) << "position " << position << " length " << length;
        }
    }
}

TEST(ArchiveKey, ApplyTwiceRestores) {
    ArchiveKey k = FromText("Quenbric");
    std::vector<std::uint8_t> data(333), orig;
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
    orig = data;
    k.Apply(data.data(), data.size(), 7);
    // Without this check an Apply that did nothing would pass the test.
    EXPECT_NE(data, orig);
    // The position must be 7 again, so that each byte meets the same key byte and the two XORs
    // cancel.
    k.Apply(data.data(), data.size(), 7);
    EXPECT_EQ(data, orig);
}
