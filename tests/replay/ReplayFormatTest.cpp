// The replay format on its own: inputs coded and read back exactly, a replay file read back
// field for field, and every cut-short or overlong file refused, never read past its end.
#include <gtest/gtest.h>

#include <limits>

#include "replay/Format.h"
#include "replay/ReplayFile.h"
#include "replay/StreamReader.h"
#include "replay/StreamWriter.h"

using replay::StreamEvent;
using What = replay::StreamEvent::What;

namespace {

// The test compares with == inside EXPECT_TRUE because EXPECT_EQ's templates would look for the
// operator in StreamEvent's own namespace and not find this one.
bool operator==(const StreamEvent& a, const StreamEvent& b) {
    return a.what == b.what && a.pass == b.pass && a.value == b.value;
}

// Any and Hold are written without a value, so their entries in the table hold 0, which the reader
// has to give back.
void Write(replay::StreamWriter& w, const StreamEvent& e) {
    switch (e.what) {
        case What::Key: w.Key(e.pass, static_cast<int>(e.value)); break;
        case What::Clock: w.Clock(e.pass, e.value); break;
        case What::Any: w.Any(e.pass); break;
        case What::Hold: w.Hold(e.pass); break;
        case What::Check: w.Check(e.pass, e.value); break;
    }
}

// Every kind of event, every width of the pass gap, keys of the slots and beyond them, a
// clock that wraps and one that jumps back.
const StreamEvent kEvents[] = {
    {What::Clock, 0, 4294967000u},   {What::Key, 1, 0x2C},          {What::Key, 1, 0xD0},
    {What::Key, 15, 0x01},           {What::Key, 16, 0xFF},         {What::Clock, 16, 200},
    {What::Clock, 16, 100},          {What::Any, 30, 0},            {What::Hold, 1030, 0},
    {What::Check, 1080, 0xDEADBEEF}, {What::Key, 1081, 0x39},       {What::Hold, 70000, 0},
    {What::Check, replay::format::kMostPasses, 7},
};

// Values near the edges of their types, so that a narrowed or wrongly signed field shows: the seed
// is the largest 32-bit number, scoreP2 and one key hold are above 2147483647, shared has both
// signs at full size, and frameRate needs nearly every digit of a double.
replay::Replay Sample() {
    replay::Replay r;
    r.kind = replay::Kind::Match;
    r.gameVersion = "9.8.7";
    r.dataChecksum = 0x12345678;
    r.start.seed = 4294967295u;
    r.start.fps = 144;
    r.start.clockStart = 77;
    r.start.english = true;
    r.start.playMode = 2;
    r.start.difficulty = 2;
    r.start.variant = 1;
    r.start.frameRate = 59.99999999999999;
    r.start.ratePasses = 60;
    r.start.shared = {1, 2, 5, 7, -1, 62, 0, 3, 4, 1, 0, 2147483647, 3, -2147483647, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1, -2};
    r.start.timeLeft = 31.5;
    r.start.keyHold[0x2C] = 3;
    r.start.keyHold[0xFF] = 4000000000u;
    r.end = replay::RunEnd::Closed;
    r.passes = 3600;
    r.scoreP1 = 1220;
    r.scoreP2 = 4000000000u;
    r.finalChecksum = 0xCAFEF00D;
    replay::StreamWriter w;
    // The stream starts from the same clock as the header, 77, so the reading at pass 60, 1077, is
    // 1000 later.
    w.Begin(1024, r.start.clockStart);
    w.Key(1, 0x2C);
    w.Clock(60, 1077);
    w.Check(60, 5);
    r.stream = w.Bytes();
    return r;
}

}  // namespace

TEST(ReplayFormat, InputsReadBackAsWritten) {
    replay::StreamWriter w;
    w.Begin(4096, 5);
    // Between 4294967000 and 200 the clock goes on by 496 through the wrap at 4294967296; from 200
    // to 100 it steps back. Several events share a pass, so a gap of 0 has to be coded as well.
    for (const StreamEvent& e : kEvents) Write(w, e);
    // Checked before reading, so that a buffer too small is not mistaken for a reader that stops
    // early.
    ASSERT_FALSE(w.Full());
    // The reader is given the writer's starting clock, 5, which is not in the bytes.
    replay::StreamReader r(w.Bytes().data(), w.Bytes().size(), 5);
    StreamEvent e;
    for (const StreamEvent& want : kEvents) {
        ASSERT_TRUE(r.Next(e));
        EXPECT_TRUE(e == want) << "pass " << want.pass << " value " << want.value;
    }
    // Next() answers false both at the end and on bad bytes; Damaged() tells the two apart.
    EXPECT_FALSE(r.Next(e));
    EXPECT_FALSE(r.Damaged());
}

TEST(ReplayFormat, TheGameKeysTakeOneByteAndARecordingNeverGrowsItsBuffer) {
    replay::StreamWriter w;
    // Room for three bytes: the two Shifts take one each, which leaves one, and P needs two.
    w.Begin(3, 0);
    w.Key(1, 0x36);  // right Shift
    w.Key(2, 0x2A);  // left Shift
    EXPECT_EQ(w.Bytes().size(), 2u);
    const std::size_t capacity = w.Bytes().capacity();
    w.Key(3, 0x19);  // P: slot escape and its code, one byte too many
    EXPECT_TRUE(w.Full());
    // The same capacity as before means the vector was not reallocated when the key did not fit.
    EXPECT_EQ(w.Bytes().capacity(), capacity);
}

TEST(ReplayFormat, AFileReadsBackFieldForField) {
    const replay::Replay want = Sample();
    const std::vector<std::uint8_t> bytes = replay::EncodeReplay(want);
    replay::Replay got;
    std::string error;
    ASSERT_TRUE(replay::DecodeReplay(bytes.data(), bytes.size(), got, error)) << error;
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.gameVersion, want.gameVersion);
    EXPECT_EQ(got.dataChecksum, want.dataChecksum);
    EXPECT_EQ(got.start.seed, want.start.seed);
    EXPECT_EQ(got.start.fps, want.start.fps);
    EXPECT_EQ(got.start.clockStart, want.start.clockStart);
    EXPECT_EQ(got.start.english, want.start.english);
    EXPECT_EQ(got.start.settingsScreen, want.start.settingsScreen);
    EXPECT_EQ(got.start.playMode, want.start.playMode);
    EXPECT_EQ(got.start.difficulty, want.start.difficulty);
    EXPECT_EQ(got.start.variant, want.start.variant);
    // Compared exactly, not nearly: a rate rounded on its way through the file would play at
    // another pace.
    EXPECT_EQ(got.start.frameRate, want.start.frameRate);
    EXPECT_EQ(got.start.ratePasses, want.start.ratePasses);
    EXPECT_EQ(got.start.shared, want.start.shared);
    EXPECT_EQ(got.start.timeLeft, want.start.timeLeft);
    EXPECT_EQ(got.start.keyHold, want.start.keyHold);
    EXPECT_EQ(got.end, want.end);
    EXPECT_EQ(got.passes, want.passes);
    EXPECT_EQ(got.scoreP1, want.scoreP1);
    EXPECT_EQ(got.scoreP2, want.scoreP2);
    EXPECT_EQ(got.finalChecksum, want.finalChecksum);
    EXPECT_EQ(got.stream, want.stream);
    EXPECT_TRUE(replay::ReplayFits(got, "9.8.7", 0x12345678, error));
    // One difference at a time from the call that fits: the last digit of the version, then the
    // lowest bit of the checksum. Either alone has to be enough to refuse.
    EXPECT_FALSE(replay::ReplayFits(got, "9.8.8", 0x12345678, error));
    EXPECT_FALSE(replay::ReplayFits(got, "9.8.7", 0x12345679, error));
}

// Every prefix of a file and the file with a byte more: refused, each with its reason, and
// read only within the bytes given (the sanitizer build watches).
TEST(ReplayFormat, EveryCutOrLengthenedFileIsRefused) {
    const std::vector<std::uint8_t> bytes = replay::EncodeReplay(Sample());
    replay::Replay got;
    std::string error;
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        // Each prefix gets a vector of its own, so a read past its end leaves the allocation and
        // the sanitizer sees it. Given a pointer into bytes, the same read would land on valid
        // data. At size 0 data() may be null.
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(replay::DecodeReplay(cut.data(), cut.size(), got, error)) << size;
        EXPECT_FALSE(error.empty());
    }
    std::vector<std::uint8_t> longer = bytes;
    // Everything before this byte is a complete file, so the decoder has to notice that something
    // is left over.
    longer.push_back(0);
    EXPECT_FALSE(replay::DecodeReplay(longer.data(), longer.size(), got, error));
}
