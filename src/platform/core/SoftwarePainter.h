// The canvas's draws painted on the processor into an 800×600 frame: the off-screen back
// end, the browser build and a window without a real GPU all paint with it.
#pragma once
#include <vector>

#include "platform/core/BandPainter.h"
#include "platform/core/Painter.h"

namespace plat::detail {

class SoftwarePainter : public Painter {
public:
    // threads: how many paint each frame, the caller among them.
    explicit SoftwarePainter(int threads) : bands_(raster_, threads) {}

    // The frame (0xFFRRGGBB words), with every draw so far painted.
    const Raster& Frame() {
        bands_.Paint();
        return raster_;
    }

    bool Upload(int picture, const Sprite& sprite) override;
    bool ReadsPictures() const override { return true; }
    void Refresh(int picture, const Sprite& sprite, Rect r) override;
    int Draw(int picture, Rect src, int x, int y, Ink ink) override;
    int DrawTurned(int picture, Rect src, int cx, int cy, double scale, double angle, bool flip, Ink ink) override;
    int Fill(Rect r, std::uint32_t rgb, Ink ink) override;
    void Clear() override { bands_.Clear(0); }
    // Always bilinear.
    void SetLinear(bool) override {}
    std::uint32_t PixelAt(int x, int y) override;
    void Flush() override { bands_.Paint(); }

private:
    const Sprite* Picture(int picture) const;

    Raster raster_;
    std::vector<const Sprite*> pictures_;
    BandPainter bands_;  // last: its worker ends before the frame goes
};

}  // namespace plat::detail
