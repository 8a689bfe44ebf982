/*
 * Turns the packed input stream of a replay into events, one for each call of Next. A token gives
 * the passes since the last one, and clock readings are stored as differences, so pass_ and clock_
 * are running sums and the stream can only be read from its start, in order. A malformed token
 * sets damaged_, after which Next gives nothing more.
 */
#include "replay/StreamReader.h"

#include "replay/Format.h"

namespace replay {

using namespace format;

StreamReader::StreamReader(const std::uint8_t* bytes, std::size_t size, std::uint32_t firstClock)
    : bytes_(bytes), size_(size), clock_(firstClock) {}

bool StreamReader::Byte(std::uint8_t& out) {
    if (at_ >= size_) return false;
    out = bytes_[at_++];
    return true;
}

// At most five bytes, and no bits beyond 32.
bool StreamReader::Varint(std::uint32_t& out) {
    // Seven bits a byte, lowest first, bit 7 meaning that more follow: AC 02 is 44 + (2 << 7) =
    // 300.
    out = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        std::uint8_t b;
        if (!Byte(b)) return false;
        // The fifth byte has room for four bits only; the mask refuses a sixth byte as well.
        if (shift == 28 && (b & 0xF0) != 0) return false;
        out |= static_cast<std::uint32_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) return true;
    }
    return false;
}

bool StreamReader::Peek(StreamEvent& out) const {
    // Next runs on a copy, so the position, the sums and damaged_ of this reader stay as they are.
    StreamReader copy = *this;
    return copy.Next(out);
}

bool StreamReader::Next(StreamEvent& out) {
    if (damaged_ || at_ >= size_) return false;
    auto fail = [this] { return damaged_ = true, false; };
    std::uint8_t token = 0;
    Byte(token);
    std::uint32_t gap = token & 0x0F;
    if (gap == static_cast<std::uint32_t>(kGapInToken)) {
        std::uint32_t more;
        // For token 2F and a following 05 the gap is 15 + 5 = 20. The limit on more keeps the sum
        // within kMostPasses.
        if (!Varint(more) || more > kMostPasses - kGapInToken) return fail();
        gap += more;
    }
    // Compared by subtraction, so the sum is never formed when it would be too large.
    if (gap > kMostPasses - pass_) return fail();
    pass_ += gap;
    out.pass = pass_;
    out.value = 0;
    const int kind = (token >> 4) & 7;
    if ((token & kEventBit) == 0) {
        out.what = StreamEvent::What::Key;
        if (kind < kOtherKeySlot) {
            out.value = kKeySlots[kind];
        } else {
            std::uint8_t code;
            if (!Byte(code)) return fail();
            out.value = code;
        }
        return true;
    }
    switch (static_cast<Event>(kind)) {
        case Event::Clock: {
            std::uint32_t delta;
            if (!Varint(delta)) return fail();
            clock_ += delta;
            out.what = StreamEvent::What::Clock;
            out.value = clock_;
            return true;
        }
        // Any and Hold only report a switch, so value stays 0 and the caller must keep the current
        // state.
        case Event::Any: out.what = StreamEvent::What::Any; return true;
        case Event::Hold: out.what = StreamEvent::What::Hold; return true;
        case Event::Check: {
            out.what = StreamEvent::What::Check;
            out.value = 0;
            for (int i = 0; i < 4; ++i) {
                std::uint8_t b;
                if (!Byte(b)) return fail();
                out.value |= static_cast<std::uint32_t>(b) << (8 * i);
            }
            return true;
        }
    }
    // Reached by event numbers 4 to 7, as in token C0.
    return fail();
}

}  // namespace replay
