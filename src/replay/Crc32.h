// CRC-32 (the zlib polynomial), for the replay file's own checksum and data.dat's.
#pragma once
#include <cstddef>
#include <cstdint>

namespace replay {

// Continues crc over size more bytes; start with 0.
std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* bytes, std::size_t size);

}  // namespace replay
