// The comparison form of a name: upper-cased letters, a 16-bit byte sum, zero padding
// to whole 4-byte units.
#pragma once
#include <cstdint>
#include <string>

namespace arc {

struct NameKey {
    std::uint16_t units = 0;
    std::uint16_t checksum = 0;
    std::string padded;  // units * 4 bytes
    bool valid = false;  // false when the name is too long for 16-bit units

    // `name` is in the archive's code page (one component, no separator).
    static NameKey Make(const std::string& name, std::uint32_t codePage);
    // units and checksum as one 32-bit value, as they lie in the name table.
    std::uint32_t Packed() const { return units | (static_cast<std::uint32_t>(checksum) << 16); }
};

}  // namespace arc
