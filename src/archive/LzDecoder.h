// Decoder of the archive's LZ stream: a 9-byte header (outputSize, streamSize, escape byte)
// and a body of literals, escape pairs and matches.
#pragma once
#include <cstddef>
#include <cstdint>

#include "archive/ArchiveStatus.h"

namespace arc {

struct LzStreamHeader {
    std::uint32_t outputSize = 0;
    std::uint32_t streamSize = 0;  // header included
    std::uint8_t escape = 0;
};

class LzDecoder {
public:
    static constexpr std::size_t kHeaderSize = 9;
    // Longest match: 8195 bytes from three body bytes.
    static constexpr std::uint64_t kMaxExpansion = 2732;

    // Reads the header of a stream of `available` bytes; Corrupt when it is shorter than
    // the header or its streamSize is below 9 or beyond `available`.
    static ArchiveStatus ReadHeader(const std::uint8_t* stream, std::size_t available,
                                    LzStreamHeader& header);

    // Decodes a whole stream into `out`, which holds exactly `outSize` bytes. Corrupt unless
    // the header is sound, outputSize equals outSize and the body decodes to exactly that.
    static ArchiveStatus Decode(const std::uint8_t* stream, std::size_t available,
                                std::uint8_t* out, std::size_t outSize);

    // Decodes a body alone.
    static ArchiveStatus DecodeBody(const std::uint8_t* body, std::size_t bodySize,
                                    std::uint8_t escape, std::uint8_t* out, std::size_t outSize);
};

}  // namespace arc
