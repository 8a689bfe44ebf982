// Where the canvas's draws land: the software frame, or a GPU's. The canvas hands over each
// picture once, by its number, then every draw with its ink; a painter may keep the draws
// and paint them later, but by Flush and PixelAt every one is painted.
#pragma once
#include <cstdint>

#include "platform/core/Raster.h"
#include "platform/core/Sprite.h"

namespace plat::detail {

class Painter {
public:
    virtual ~Painter() = default;
    // The sprite is picture number `picture` from now on; it stays put until the painter
    // goes. False when it cannot be drawn.
    virtual bool Upload(int picture, const Sprite& sprite) = 0;
    // Whether the sprites' pixels are read at every draw (else the painter holds its own).
    virtual bool ReadsPictures() const = 0;
    // After the picture's pixels changed inside r.
    virtual void Refresh(int picture, const Sprite& sprite, Rect r) = 0;
    // The picture's part src with its top-left at (x, y), unscaled. 0 or -1.
    virtual int Draw(int picture, Rect src, int x, int y, Ink ink) = 0;
    // src centred on (cx, cy), scaled, turned by angle radians clockwise on screen, mirrored
    // left to right first when flip. 0 or -1.
    virtual int DrawTurned(int picture, Rect src, int cx, int cy, double scale, double angle, bool flip,
                           Ink ink) = 0;
    // An opaque picture of colour 0xRRGGBB over every pixel of r. 0 or -1.
    virtual int Fill(Rect r, std::uint32_t rgb, Ink ink) = 0;
    // Black all over.
    virtual void Clear() = 0;
    // Pictures scaled or turned sampled bilinearly, or from the nearest texel.
    virtual void SetLinear(bool on) = 0;
    // 0xRRGGBB of what has been drawn at (x, y), inside the frame.
    virtual std::uint32_t PixelAt(int x, int y) = 0;
    // Paints every draw kept so far.
    virtual void Flush() = 0;
};

}  // namespace plat::detail
