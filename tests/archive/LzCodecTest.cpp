/*
 * Tests the LZ stream format from both ends. Hand-written bodies wrapped by Stream pin down what
 * the decoder accepts and refuses, byte by byte, and the encoder is then checked by decoding its
 * output and by the size it reaches. A stream is a nine-byte header (output size, stream size,
 * escape byte) and a body of literals and escaped matches. DecodeTo stands between the tests and
 * the decoder and passes the expected size separately from the one in the header, since the two
 * must agree.
 */
#include <gtest/gtest.h>

#include <string>

#include "ArchiveFixture.h"
#include "archive/LzDecoder.h"
#include "archive/LzEncoder.h"

using arc::ArchiveStatus;
using arc::LzDecoder;
using arc::LzEncoder;
using fixture::Bytes;

namespace {

// A whole stream around a hand-written body.
Bytes Stream(std::uint32_t outputSize, std::uint8_t escape, const Bytes& body) {
    Bytes s;
    // The stream size counts its own header: 4 + 4 + 1 bytes before the body, so a three-byte body
    // gives 12.
    std::uint32_t streamSize = static_cast<std::uint32_t>(body.size() + 9);
    // Both sizes are written low byte first, whatever the byte order of the machine.
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<std::uint8_t>(outputSize >> (8 * i)));
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<std::uint8_t>(streamSize >> (8 * i)));
    s.push_back(escape);
    s.insert(s.end(), body.begin(), body.end());
    return s;
}

ArchiveStatus DecodeTo(const Bytes& stream, std::size_t outSize, Bytes& out) {
    // The fill makes a byte the decoder failed to write show up as 0xCD in the comparison, instead
    // of passing as a zero.
    out.assign(outSize, 0xCD);
    return LzDecoder::Decode(stream.data(), stream.size(), out.data(), outSize);
}

Bytes Repeat(std::uint8_t b, std::size_t n) { return Bytes(n, b); }

}  // namespace

struct DecodeCase {
    const char* name;
    // Chosen per case because a code byte's written form depends on it.
    std::uint8_t escape;
    Bytes body;
    std::string want;
};

// After the escape, the code's low two bits choose a one-, two- or three-byte distance or, as 3,
// the previous distance. Bit 2 announces an extra length byte and the top five bits hold the
// length less 4. Distances are stored less 1. So 6 << 3 followed by 0 is length 10 at distance 1.
TEST(LzDecoder, WellFormedBodies) {
    // The shift leaves the code equal to the escape free to mean the escape byte as data. With
    // 0xE0, code 0xF8 is written 0xF9, and the decoder takes the one off again.
    const std::uint8_t E = 0xE0;  // codes at or above it are written one higher
    const DecodeCase cases[] = {
        {"literals only", E, {'a', 'b', 'c'}, "abc"},
        {"escape pair is the escape byte as data", 'A', {'x', 'A', 'A', 'y'}, "xAy"},
        {"distance 1 length 10 repeats the last byte", E, {'z', E, 6 << 3, 0}, std::string(11, 'z')},
        // length 35 = 4 + 31: the five length bits alone; code 0xF8 is written as 0xF9
        {"length 35 without the extra byte", E, {'q', E, 0xF9, 0}, std::string(36, 'q')},
        // length 36 = 4 + 32: bit 2 set and one extra byte carrying 32 >> 5
        {"length 36 with the extra byte", E, {'q', E, 4, 1, 0}, std::string(37, 'q')},
        {"period shorter than the length", E, {'a', 'b', 'c', E, 5 << 3, 2}, "abcabcabcabc"},
        {"distance equal to the bytes so far", E, {'a', 'b', 'c', 'd', E, 0, 3}, "abcdabcd"},
        {"two-byte distance", E, {'a', 'b', 'c', 'd', 'e', E, 1, 4, 0}, "abcdeabcd"},
        {"three-byte distance", E, {'w', 'x', 'y', 'z', E, 2, 3, 0, 0}, "wxyzwxyz"},
        {"reuse starts at distance 1", E, {'k', E, 3}, "kkkkk"},
        {"reuse takes the previous distance", E,
         {'a', 'b', 'X', 'Y', E, 0, 3, 'c', E, 3}, "abXYabXYcbXYc"},
        {"a code above the escape is one less", 0x10, {'m', 'n', 0x10, 0x11, 1}, "mnmnmnmn"},
        {"an empty body", E, {}, ""},
    };
    for (const DecodeCase& c : cases) {
        Bytes out;
        // The header's output size comes from the expected text, so a failing case points at the
        // body.
        Bytes stream = Stream(static_cast<std::uint32_t>(c.want.size()), c.escape, c.body);
        ASSERT_EQ(DecodeTo(stream, c.want.size(), out), ArchiveStatus::Ok) << c.name;
        EXPECT_EQ(std::string(out.begin(), out.end()), c.want) << c.name;
    }
}

TEST(LzDecoder, LongestMatch) {
    // length 8195 = (31 | (255 << 5)) + 4: code 0xFC (extra byte, one-byte distance)
    Bytes out;
    // With escape 0xFF the code 0xFC lies below it and is written unchanged. The extra byte 0xFF
    // equals the escape, yet is read as a plain number, because only the code byte is shifted.
    Bytes stream = Stream(8196, 0xFF, {'r', 0xFF, 0xFC, 0xFF, 0});
    ASSERT_EQ(DecodeTo(stream, 8196, out), ArchiveStatus::Ok);
    EXPECT_EQ(out, Repeat('r', 8196));
}

struct CorruptCase {
    const char* name;
    // Used for the header and for the destination alike, so the two agree and the refusal has to
    // come from the body.
    std::uint32_t outputSize;
    Bytes body;
};

TEST(LzDecoder, CorruptBodiesFailCleanly) {
    const std::uint8_t E = 0xE0;
    // Each body breaks one rule. In the last, "ab" and two matches of length 4 give 10 bytes, and
    // then a distance of 41 reaches before the start; the reuse after it must not be reached.
    const CorruptCase cases[] = {
        {"copy from before the output", 10, {'a', E, 6 << 3, 1}},
        {"copy with nothing output yet", 4, {E, 0, 0}},
        {"match writes past outputSize", 5, {'a', E, 6 << 3, 0}},
        {"literals past outputSize", 2, {'a', 'b', 'c'}},
        {"escape pair past outputSize", 1, {'a', E, E}},
        {"ends on an escape", 2, {'a', E}},
        {"ends before the extra length byte", 40, {'a', E, 4}},
        {"ends before the distance byte", 5, {'a', E, 0}},
        {"ends inside a two-byte distance", 5, {'a', E, 1, 0}},
        {"ends inside a three-byte distance", 5, {'a', E, 2, 0, 0}},
        {"decodes to fewer bytes", 9, {'a', 'b'}},
        {"reuse of a distance beyond the output", 12, {'a', 'b', E, 0, 1, E, 3, E, 0, 40, E, 3}},
    };
    for (const CorruptCase& c : cases) {
        Bytes out;
        EXPECT_EQ(DecodeTo(Stream(c.outputSize, E, c.body), c.outputSize, out), ArchiveStatus::Corrupt)
            << c.name;
    }
}

TEST(LzDecoder, HeaderMustAgreeWithTheStreamAndTheEntry) {
    Bytes out;
    Bytes good = Stream(3, 0xE0, {'a', 'b', 'c'});
    EXPECT_EQ(DecodeTo(good, 4, out), ArchiveStatus::Corrupt);  // outputSize is not the entry's size
    Bytes shortSize = good;
    // Index 4 is the low byte of the stream size, 12 in the good stream. 8 cannot cover the
    // nine-byte header, and 13 below is one more than the bytes given.
    shortSize[4] = 8;  // streamSize below the header
    EXPECT_EQ(DecodeTo(shortSize, 3, out), ArchiveStatus::Corrupt);
    Bytes longSize = good;
    longSize[4] = 13;  // beyond the bytes there are
    EXPECT_EQ(DecodeTo(longSize, 3, out), ArchiveStatus::Corrupt);
    // Eight bytes hold both sizes but no escape byte, so the header itself is incomplete.
    Bytes stub(good.begin(), good.begin() + 8);
    EXPECT_EQ(DecodeTo(stub, 3, out), ArchiveStatus::Corrupt);
    // Bytes after streamSize are not part of the body.
    Bytes trailing = good;
    trailing.push_back('Z');
    ASSERT_EQ(DecodeTo(trailing, 3, out), ArchiveStatus::Ok);
    EXPECT_EQ(out, fixture::Text("abc"));
}

TEST(LzEncoder, RoundTripsAndShrinksWhatRepeats) {
    struct Case {
        const char* name;
        Bytes input;
        std::size_t maxStream;  // 0: no bound
    };
    Bytes farRepeat = fixture::Sample(70000, 9, true);
    // The start is copied out first, because a vector must not be given a range of itself to
    // insert. The copy then lies 70000 bytes after its source, which needs a three-byte distance.
    Bytes tail(farRepeat.begin(), farRepeat.begin() + 5000);
    farRepeat.insert(farRepeat.end(), tail.begin(), tail.end());  // a distance above 65536
    Bytes allBytes;
    for (int r = 0; r < 40; ++r)
        for (int b = 0; b < 256; ++b) allBytes.push_back(static_cast<std::uint8_t>(b));
    // The bounds follow from the format: 9 is a bare header, and 11 leaves room for one byte
    // written as an escape pair. The run of 30000 is longer than one match of 8195 can cover, so
    // several are needed.
    const Case cases[] = {
        {"empty", {}, 9},
        {"one byte", {7}, 11},
        {"noise", fixture::Sample(20000, 1, true), 0},
        {"words", fixture::Sample(200000, 2, false), 100000},
        {"a run longer than the longest match", Repeat(0, 30000), 100},
        {"every byte value, so the escape occurs as data", allBytes, 1000},
        {"a repeat from far back", farRepeat, 70000 + 1000},
    };
    for (const Case& c : cases) {
        Bytes stream;
        ASSERT_TRUE(LzEncoder::Encode(c.input.data(), c.input.size(), stream)) << c.name;
        Bytes out;
        ASSERT_EQ(DecodeTo(stream, c.input.size(), out), ArchiveStatus::Ok) << c.name;
        EXPECT_EQ(out, c.input) << c.name;
        if (c.maxStream) {
            EXPECT_LE(stream.size(), c.maxStream) << c.name;
        }
    }
}

TEST(LzEncoder, LengthsUpTo35NeedNoExtraByte) {
    // One literal and one match reusing the first distance (1): escape and code byte for 35,
    // one byte more for 36.
    for (auto [length, bodyBytes] : {std::pair{35u, 3u}, std::pair{36u, 4u}}) {
        // One byte more than the match, since the first has to be a literal before anything can be
        // copied. The totals are 12 and 13; spelling out the distance would add a byte and fail.
        Bytes input = Repeat('a', length + 1);
        Bytes stream;
        ASSERT_TRUE(LzEncoder::Encode(input.data(), input.size(), stream));
        EXPECT_EQ(stream.size(), 9 + bodyBytes) << "length " << length;
    }
}

TEST(LzEncoder, EscapeIsTheLeastFrequentByte) {
    Bytes input;
    // Every value occurs, so no byte is free to serve as the escape at no cost. Each occurrence of
    // the escape as data takes two bytes, and 0x5A occurs once against three times for the rest.
    for (int b = 0; b < 256; ++b) input.insert(input.end(), b == 0x5A ? 1 : 3, static_cast<std::uint8_t>(b));
    EXPECT_EQ(LzEncoder::ChooseEscape(input.data(), input.size()), 0x5A);
    Bytes stream;
    ASSERT_TRUE(LzEncoder::Encode(input.data(), input.size(), stream));
    // Index 8 is the escape's place, after the two four-byte sizes.
    EXPECT_EQ(stream[8], 0x5A);
}
