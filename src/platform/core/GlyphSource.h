// Where a font's glyphs come from: a rasteriser on the desktop (SDL_ttf), pages baked ahead
// elsewhere. No SDL here; the game's fonts are built on it.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace plat::detail {

// One character as the game shows it: white fill, over a black edge when the font has one.
struct GlyphImage {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;  // width × height, 0xAARRGGBB
    int offsetX = 0;  // from the pen to the picture's left
    int offsetY = 0;  // from the top of the line to the picture's top
};

class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    virtual bool Provides(std::uint32_t ch) const = 0;
    virtual int Advance(std::uint32_t ch) = 0;
    virtual int Kerning(std::uint32_t prev, std::uint32_t ch) = 0;
    // False when there is nothing to draw (a space, or a character the face lacks).
    virtual bool Render(std::uint32_t ch, GlyphImage& out) = 0;
    // The size Render gives, without rendering.
    virtual bool Measure(std::uint32_t ch, int& width, int& height) = 0;
    virtual int LineHeight() = 0;
};

// The face in file at size pixels, with a 1-pixel black edge when edge; null on failure.
std::unique_ptr<GlyphSource> OpenGlyphSource(const char* file, int size, bool edge);

}  // namespace plat::detail
