// The software painter: the 800×600 frame and everything the game draws into it, from
// pictures readied as sprites. No SDL and no allocation once made: the off-screen back end,
// a window without a real GPU and the browser build all paint with it.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/PixelSpans.h"
#include "platform/core/Sprite.h"

namespace plat::detail {

// How a draw meets what is below it.
enum class Mix {
    Over,  // mixed by the picture's alpha times the tint's
    Add,   // added, the picture's colours times its alpha and the tint
};

// How a draw meets the frame, whoever paints it: the picture's colours times tint's r, g, b,
// its alpha times tint's a (the strength), then mixed over what is there or added to it.
struct Ink {
    Mix mix = Mix::Over;
    Tint tint;
    bool opaque = false;  // the picture's alpha taken as 255 throughout
    // The multipliers of premultiplied words: the colours times the strength as well.
    Tint Premultiplied() const;
};

// The frame rows [top, end) a draw may touch, and which scratch row it works in: two
// threads paint disjoint bands of the frame at once, each with a scratch row of its own.
struct Rows {
    int top, end, lane;
};

// Where a turned draw's samples lie about its centre, in whole pixels.
struct TurnedBox {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const TurnedBox&) const = default;
};
// The samples [first, end) of a row of that box that may show.
struct SampleRow {
    int first = 0, end = 0;
};

class Raster {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;
    static constexpr int kLanes = 2;  // threads that may paint at once, in disjoint rows

    Raster();
    const std::uint32_t* Pixels() const { return pixels_.data(); }
    std::uint32_t PixelAt(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * kWidth + x]; }
    void Clear(std::uint32_t rgb) { Clear(rgb, kWhole); }

    // src of the sprite with its top-left at (x, y), unscaled.
    void Draw(const Sprite& sprite, Rect src, int x, int y, Ink ink) { Draw(sprite, src, x, y, ink, kWhole); }
    // src centred on (cx, cy), scaled, turned by angle radians clockwise on screen, mirrored
    // left to right first when flip; sampled bilinearly.
    void DrawTurned(const Sprite& sprite, Rect src, double cx, double cy, double scale, double angle,
                    bool flip, Ink ink) {
        DrawTurned(sprite, src, cx, cy, scale, angle, flip, ink, kWhole);
    }
    // An opaque picture of colour 0xRRGGBB over every pixel of r.
    void Fill(Rect r, std::uint32_t rgb, Ink ink) { Fill(r, rgb, ink, kWhole); }

    // The same, touching only the given rows: every pixel in them as the whole draw leaves it.
    void Clear(std::uint32_t rgb, Rows rows);
    void Draw(const Sprite& sprite, Rect src, int x, int y, Ink ink, Rows rows);
    void DrawTurned(const Sprite& sprite, Rect src, double cx, double cy, double scale, double angle,
                    bool flip, Ink ink, Rows rows);
    void Fill(Rect r, std::uint32_t rgb, Ink ink, Rows rows);

    // A turned draw about a whole-pixel centre, left whole by the frame's left and right
    // sides, samples the same wherever it is: its box then, else false.
    static bool TurnedBoxAt(const Sprite& sprite, Rect src, double cx, double cy, double scale, double angle,
                            TurnedBox& box);
    // Such a draw's premultiplied samples, box.width words a row, and each row's stretch.
    static void SampleTurned(const Sprite& sprite, Rect src, double cx, double cy, double scale, double angle,
                             bool flip, const TurnedBox& box, std::uint32_t* words, SampleRow* rows);
    // Those samples mixed about (cx, cy) as the draw itself would mix them, seen through ink
    // (never opaque).
    void DrawSamples(const TurnedBox& box, const std::uint32_t* words, const SampleRow* rowsOf, int cx, int cy, Ink ink,
                     Rows rows);

private:
    // One row's span: src is straight words when ink.opaque, else premultiplied ones;
    // opaqueWords: every src word has alpha 255; tint: the ink's Premultiplied().
    static constexpr Rows kWhole{0, kHeight, 0};

    std::uint32_t* Scratch(Rows rows) { return &row_[static_cast<std::size_t>(rows.lane) * kWidth]; }
    void Span(std::uint32_t* dst, const std::uint32_t* src, int n, bool opaqueWords, const Ink& ink, Tint tint);

    std::vector<std::uint32_t> pixels_;
    std::vector<std::uint32_t> row_;  // each lane's row of samples or of a fill colour
};

}  // namespace plat::detail
