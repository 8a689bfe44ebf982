// Reads back the passes' inputs one event at a time, from bytes that may be anything: every
// read is bounded by the stream's end and every number by what it may hold.
#pragma once
#include <cstddef>
#include <cstdint>

namespace replay {

struct StreamEvent {
    enum class What : std::uint8_t { Key, Clock, Any, Hold, Check };
    What what = What::Key;
    std::uint32_t pass = 0;
    std::uint32_t value = 0;  // the scan code, the clock reading or the checksum
};

class StreamReader {
public:
    StreamReader(const std::uint8_t* bytes, std::size_t size, std::uint32_t firstClock);
    // The next event, or false at the stream's end or where it is damaged (then Damaged()).
    bool Next(StreamEvent& out);
    // The next event without taking it.
    bool Peek(StreamEvent& out) const;
    bool Damaged() const { return damaged_; }

private:
    bool Byte(std::uint8_t& out);
    bool Varint(std::uint32_t& out);

    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t at_ = 0;
    std::uint32_t pass_ = 0;
    std::uint32_t clock_;
    bool damaged_ = false;
};

}  // namespace replay
