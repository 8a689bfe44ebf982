// Codes the passes' inputs as they happen, into a buffer reserved once: recording allocates
// nothing per pass, and a recording that outgrows its buffer is given up, not grown.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace replay {

class StreamWriter {
public:
    // An empty stream of at most capacity bytes; the clock's differences start from firstClock.
    void Begin(std::size_t capacity, std::uint32_t firstClock);
    void Key(std::uint32_t pass, int scanCode);  // the key went down or up
    void Clock(std::uint32_t pass, std::uint32_t ms);
    void Any(std::uint32_t pass);   // the "anything down" test turned
    void Hold(std::uint32_t pass);  // the game started or stopped standing still
    void Check(std::uint32_t pass, std::uint32_t sum);

    // Where the stream stands, and back to it: a pass played again after a rollback is coded
    // again over what its first play left.
    struct Mark {
        std::size_t size = 0;
        std::uint32_t lastPass = 0, lastClock = 0;
        bool full = false;
    };
    Mark Here() const { return {bytes_.size(), lastPass_, lastClock_, full_}; }
    void Rewind(const Mark& mark);

    bool Full() const { return full_; }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    void Token(std::uint8_t kind, std::uint32_t pass);
    void Varint(std::uint32_t value);
    void Put(std::uint8_t byte);

    std::vector<std::uint8_t> bytes_;
    std::size_t capacity_ = 0;
    std::uint32_t lastPass_ = 0;
    std::uint32_t lastClock_ = 0;
    bool full_ = false;
};

}  // namespace replay
