// A GPU that draws the canvas's pictures itself, for a window with a real graphics driver.
// The canvas hands over each picture once, then each draw as the GPU's blend state: a
// colour modulation and one of three blend modes. Without one the canvas paints in
// software. No SDL here: the window's adapter is the only one that knows it.
#pragma once
#include <cstdint>

#include "platform/common/PixelSpans.h"
#include "platform/common/Sprite.h"

namespace plat::detail {

enum class GpuBlend { None, Blend, Add };

struct Modulation {
    Tint colour;  // a: the alpha modulation
    GpuBlend blend = GpuBlend::None;
};

class Accelerator {
public:
    virtual ~Accelerator() = default;
    // The picture's straight pixels become texture `picture`. False on failure.
    virtual bool Upload(int picture, const Sprite& sprite) = 0;
    // After the pixels of the picture changed inside r.
    virtual void Refresh(int picture, const Sprite& sprite, Rect r) = 0;
    // opaque: the alpha channel ignored.
    virtual int Draw(int picture, Rect src, int x, int y, bool opaque, Modulation mod) = 0;
    virtual int DrawTurned(int picture, Rect src, int x, int y, double scale, double angle, bool flip,
                           bool opaque, Modulation mod) = 0;
    virtual int Fill(Rect r, Modulation mod) = 0;
    virtual void Clear() = 0;
    virtual void SetLinear(bool on) = 0;
    // 0xRRGGBB of what has been drawn at (x, y).
    virtual std::uint32_t PixelAt(int x, int y) = 0;
};

}  // namespace plat::detail
