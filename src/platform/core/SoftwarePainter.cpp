/*
 * Looks pictures up by number and hands draws to bands_, whose Paint must run before raster_ is
 * read. Drawing a number that has no picture returns -1.
 */
#include "platform/core/SoftwarePainter.h"

namespace plat::detail {

bool SoftwarePainter::Upload(int picture, const Sprite& sprite) {
    if (picture < 0) return false;
    if (static_cast<std::size_t>(picture) >= pictures_.size()) pictures_.resize(static_cast<std::size_t>(picture) + 1);
    // The address is kept, not a copy, so the sprite must outlive its use here. Numbers skipped by
    // the resize hold null.
    pictures_[static_cast<std::size_t>(picture)] = &sprite;
    return true;
}

const Sprite* SoftwarePainter::Picture(int picture) const {
    return picture >= 0 && static_cast<std::size_t>(picture) < pictures_.size() ? pictures_[picture] : nullptr;
}

// The kept draws read the picture as it was; its kept turned samples go.
void SoftwarePainter::Refresh(int, const Sprite&, Rect) { bands_.Forget(); }

int SoftwarePainter::Draw(int picture, Rect src, int x, int y, Ink ink) {
    const Sprite* sprite = Picture(picture);
    if (!sprite) return -1;
    bands_.Draw(*sprite, src, x, y, ink);
    return 0;
}

int SoftwarePainter::DrawTurned(int picture, Rect src, int cx, int cy, double scale, double angle, bool flip,
                                Ink ink) {
    const Sprite* sprite = Picture(picture);
    if (!sprite) return -1;
    bands_.DrawTurned(*sprite, src, cx, cy, scale, angle, flip, ink);
    return 0;
}

int SoftwarePainter::Fill(Rect r, std::uint32_t rgb, Ink ink) {
    bands_.Fill(r, rgb, ink);
    return 0;
}

std::uint32_t SoftwarePainter::PixelAt(int x, int y) {
    bands_.Paint();
    // Drops the alpha byte: 0xFF102030 comes back as 0x102030. The point must lie inside the
    // frame, as Raster does not check it.
    return raster_.PixelAt(x, y) & 0xFFFFFFu;
}

}  // namespace plat::detail
