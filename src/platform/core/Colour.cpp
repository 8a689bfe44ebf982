/*
 * Packs three channels into 0xRRGGBB, keeping each one's low byte: 256 becomes 0.
 */
#include "platform/Graphics.h"

namespace plat {

std::uint32_t Colour(int r, int g, int b) {
    return (static_cast<std::uint32_t>(r & 255) << 16) | (static_cast<std::uint32_t>(g & 255) << 8) |
           static_cast<std::uint32_t>(b & 255);
}

}  // namespace plat
