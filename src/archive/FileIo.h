// Positioned reads that either deliver every byte asked for or fail.
#pragma once
#include <cstddef>
#include <cstdint>

namespace arc {

// Reads exactly `count` bytes at `offset`; false on a short read or an error.
bool ReadAt(int fd, std::uint8_t* buffer, std::uint64_t count, std::uint64_t offset);
// Reads up to `count` bytes at `offset`; returns how many arrived (0 at the end or on error).
std::uint64_t ReadSomeAt(int fd, std::uint8_t* buffer, std::uint64_t count, std::uint64_t offset);

}  // namespace arc
