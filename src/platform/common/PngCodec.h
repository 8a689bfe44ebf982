// PNG in and out through libpng: images arrive as the file layer's bytes, frames leave as files.
#pragma once
#include <cstdint>
#include <vector>

namespace plat::detail {

// Decoded pixels, one 0xAARRGGBB word each (SDL_PIXELFORMAT_ARGB8888).
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> data;
};

// The largest width or height a picture may have: what any texture can hold.
constexpr std::size_t kMostSide = 16384;

// out.data keeps its capacity when it already has room for the picture.
bool DecodePng(const std::vector<unsigned char>& bytes, Pixels& out);
bool DecodePng(const unsigned char* bytes, std::size_t size, Pixels& out);
// rgb holds width × height × 3 bytes, rows top to bottom.
bool WritePngRgb(const char* path, int width, int height, const unsigned char* rgb);

}  // namespace plat::detail
