// How a picture is tinted as it is painted: a multiplier for each colour channel and the alpha.
#pragma once
#include <cstdint>

namespace plat::detail {

// Multipliers 0..255 for each colour channel and for the alpha.
struct Tint {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool Full() const { return (r & g & b & a) == 255; }
};

}  // namespace plat::detail
