// PNG through libpng: images arrive as the file layer's bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::detail {

// Decoded pixels, one 0xAARRGGBB word each (SDL_PIXELFORMAT_ARGB8888).
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> data;
};

// The largest picture loaded, checked from its header before any room is made for it: far
// above the game's own (the largest is 800 × 2400), far below what a forged header could ask.
constexpr std::size_t kMostSide = 4096;
constexpr std::size_t kMostPixels = std::size_t{1} << 22;  // 16 MiB decoded

inline bool PictureFits(std::size_t width, std::size_t height) {
    return width > 0 && height > 0 && width <= kMostSide && height <= kMostSide &&
           width * height <= kMostPixels;
}

// The picture's size from its header alone, when it fits; false for what is not a PNG.
bool PngSize(const unsigned char* bytes, std::size_t size, int& width, int& height);

// out.data keeps its capacity when it already has room for the picture.
bool DecodePng(const std::vector<unsigned char>& bytes, Pixels& out);
bool DecodePng(const unsigned char* bytes, std::size_t size, Pixels& out);

}  // namespace plat::detail
