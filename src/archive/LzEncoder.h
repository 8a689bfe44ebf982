// Compressor for the archive's LZ stream: hash-chain match finder with lazy matching.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace arc {

class LzEncoder {
public:
    static constexpr std::size_t kMinMatch = 4;
    static constexpr std::size_t kMaxMatch = 8195;
    static constexpr std::size_t kMaxDistance = 16777216;

    // Appends a whole stream (header and body) for `input` to `out`. False when the input
    // is too large for the 32-bit sizes of the stream header.
    static bool Encode(const std::uint8_t* input, std::size_t size, std::vector<std::uint8_t>& out,
                       int chainDepth = 32);

    // The byte that occurs least often in the input (the lowest such value on a tie).
    static std::uint8_t ChooseEscape(const std::uint8_t* input, std::size_t size);
};

}  // namespace arc
