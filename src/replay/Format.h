// The replay file's fixed numbers, shared by its writer and its reader.
#pragma once
#include <cstddef>
#include <cstdint>

namespace replay::format {

constexpr std::uint8_t kMagic[4] = {'Z', 'Z', 'R', 'P'};
constexpr std::uint16_t kVersion = 1;

// Bounds a reader checks before it allocates anything.
constexpr std::size_t kMostVersionBytes = 32;
constexpr std::size_t kMostStreamBytes = std::size_t{16} << 20;
constexpr std::size_t kMostFileBytes = kMostStreamBytes + 4096;
constexpr std::uint32_t kMostPasses = 0x7FFFFFFF;

// A token byte: bit 7 clear, a key changed: bits 6-4 its slot in kKeySlots (7: the scan code
// follows); bit 7 set, bits 6-4 another event. Bits 3-0 are the passes since the last token;
// 15 means 15 plus a variable-length number that follows.
constexpr std::uint8_t kEventBit = 0x80;
constexpr int kGapInToken = 15;
constexpr int kOtherKeySlot = 7;
// The game's own keys take one byte each: Z, right Shift, left Shift, Up, Down, Return, Space.
constexpr std::uint8_t kKeySlots[7] = {0x2C, 0x36, 0x2A, 0xC8, 0xD0, 0x1C, 0x39};

enum class Event : std::uint8_t {
    Clock = 0,   // a clock reading: its difference from the last, variable-length
    Any = 1,     // the "anything down" test now answers the other way
    Hold = 2,    // the game starts or stops standing still (settings screen, how to play)
    Check = 3,   // a state checksum, 4 bytes
};

}  // namespace replay::format
