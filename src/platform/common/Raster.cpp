#include "platform/common/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/common/TurnedSpans.h"

namespace plat::detail {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr double kOne = 65536.0;
constexpr double kMargin = 1.0 / 64;
constexpr int kWordsPerLine = 16;  // frame pixels in a 64-byte cache line  // far more than the steps drift across a frame

// Cuts src down to the sprite, moving the place it is drawn at by as much.
bool ClipToSprite(const Sprite& sprite, Rect& src, int& x, int& y) {
    if (src.x < 0) { x -= src.x; src.w += src.x; src.x = 0; }
    if (src.y < 0) { y -= src.y; src.h += src.y; src.y = 0; }
    src.w = std::min(src.w, sprite.Width() - src.x);
    src.h = std::min(src.h, sprite.Height() - src.y);
    return src.w > 0 && src.h > 0;
}

// How far a picture coordinate moves per pixel to the right, and its reciprocal.
struct Axis {
    double step, inverse;
    explicit Axis(double s) : step(s), inverse(s != 0 ? 1.0 / s : 0.0) {}
};

// Narrows [lo, hi) to the real t where a + t × b lies in [0, limit). Six times a row of a
// turned picture: inlined, the bounds stay in registers.
[[gnu::always_inline]] inline void Inside(double a, Axis b, double limit, double& lo, double& hi) {
    if (b.step > 0) {
        lo = std::max(lo, -a * b.inverse);
        hi = std::min(hi, (limit - a) * b.inverse);
    } else if (b.step < 0) {
        lo = std::max(lo, (limit - a) * b.inverse);
        hi = std::min(hi, -a * b.inverse);
    } else if (a < 0 || a >= limit) {
        hi = lo;
    }
}

// The smallest whole number at least x, for x within int range.
int Ceil(double x) {
    int i = static_cast<int>(x);
    return i < x ? i + 1 : i;
}

std::int64_t Fixed(double x) { return static_cast<std::int64_t>(x * kOne + (x >= 0 ? 0.5 : -0.5)); }

// The smallest box of part-relative texels holding everything drawn of src: its rows'
// runs cut to src. Empty (w or h 0) when src is all see-through.
Rect SolidPart(const Sprite& sprite, Rect src) {
    int x0 = src.w, x1 = 0, y0 = src.h, y1 = 0;
    for (int y = 0; y < src.h; ++y) {
        int count = 0;
        const Run* runs = sprite.RowRuns(src.y + y, src.x, src.x + src.w, count);
        for (int k = 0; k < count; ++k) {
            int a = std::max<int>(runs[k].x, src.x) - src.x, b = std::min<int>(runs[k].x + runs[k].n, src.x + src.w) - src.x;
            if (a >= b) continue;
            x0 = std::min(x0, a);
            x1 = std::max(x1, b);
            y0 = std::min(y0, y);
            y1 = y + 1;
        }
    }
    return x0 < x1 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

}  // namespace

Raster::Raster() : pixels_(static_cast<std::size_t>(kWidth) * kHeight, kOpaque), row_(static_cast<std::size_t>(kWidth) * kLanes, 0) {}

void Raster::Clear(std::uint32_t rgb, Rows rows) {
    std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(rows.top) * kWidth,
              pixels_.begin() + static_cast<std::ptrdiff_t>(rows.end) * kWidth, kOpaque | rgb);
}

void Raster::Span(std::uint32_t* dst, const std::uint32_t* src, int n, bool opaqueWords, Ink ink) {
    if (ink.mix == Mix::Add)
        AddSpan(dst, src, n, ink.tint);
    else if (opaqueWords && ink.tint.Full())
        std::memcpy(dst, src, static_cast<std::size_t>(n) * 4);
    else if (ink.opaque)
        FadeSpan(dst, src, n, ink.tint);
    else
        BlendSpan(dst, src, n, ink.tint);
}

void Raster::Draw(const Sprite& sprite, Rect src, int x, int y, Ink ink, Rows rows) {
    if (!sprite.HasPixels() || !ClipToSprite(sprite, src, x, y)) return;
    int x0 = std::max(x, 0), x1 = std::min(x + src.w, kWidth);
    int y0 = std::max(y, rows.top), y1 = std::min(y + src.h, rows.end);
    if (x0 >= x1 || y0 >= y1) return;
    int from = src.x + (x0 - x), to = src.x + (x1 - x);  // columns of the sprite
    int width = sprite.Width();
    for (int row = y0; row < y1; ++row) {
        int sy = src.y + (row - y);
        std::uint32_t* dst = &pixels_[static_cast<std::size_t>(row) * kWidth];
        int shift = x - src.x;  // from a sprite column to a frame column
        if (ink.opaque) {
            const std::uint32_t* line = sprite.Straight() + static_cast<std::size_t>(sy) * width;
            Span(dst + x0, line + from, to - from, !sprite.SeeThrough(), ink);
            continue;
        }
        const std::uint32_t* line = sprite.Premul() + static_cast<std::size_t>(sy) * width;
        int count = 0;
        const Run* runs = ink.mix == Mix::Add ? sprite.LitRuns(sy, from, to, count) : sprite.RowRuns(sy, from, to, count);
        for (int k = 0; k < count; ++k) {
            int a = std::max<int>(runs[k].x, from), b = std::min<int>(runs[k].x + runs[k].n, to);
            if (a < b) Span(dst + a + shift, line + a, b - a, runs[k].opaque != 0, ink);
        }
    }
}

void Raster::DrawTurned(const Sprite& sprite, Rect src, double cx, double cy, double scale, double angle,
                        bool flip, Ink ink, Rows rows) {
    int ignoredX = 0, ignoredY = 0;
    if (!sprite.HasPixels() || !ClipToSprite(sprite, src, ignoredX, ignoredY)) return;
    if (!(scale > 0) || !std::isfinite(scale) || !std::isfinite(angle) || !std::isfinite(cx) ||
        !std::isfinite(cy))
        return;
    double c = std::cos(angle), s = std::sin(angle);
    double halfW = src.w * scale / 2.0, halfH = src.h * scale / 2.0;
    // The turned rectangle's bounds on screen, cut to the frame.
    double reachX = std::abs(halfW * c) + std::abs(halfH * s), reachY = std::abs(halfW * s) + std::abs(halfH * c);
    double top = std::max(cy - reachY, static_cast<double>(rows.top));
    double bottom = std::min(cy + reachY, static_cast<double>(rows.end));
    double left = std::max(cx - reachX, 0.0), right = std::min(cx + reachX, static_cast<double>(kWidth));
    if (top >= bottom || left >= right) return;
    // From a pixel's centre back into the picture: turned back, unscaled, from its centre.
    double du = c / scale, dv = -s / scale;  // per pixel to the right
    if (flip) du = -du;
    const std::uint32_t* pixels = ink.opaque ? sprite.Straight() : sprite.Premul();
    Texels from{pixels + static_cast<std::size_t>(src.y) * sprite.Width() + src.x, sprite.Width(), src.w, src.h};
    int rowFirst = static_cast<int>(std::floor(top)), rowEnd = static_cast<int>(std::ceil(bottom));
    int colFirst = static_cast<int>(std::floor(left)), colEnd = static_cast<int>(std::ceil(right));
    Axis along(du), down(dv);
    // Samples whose four taps all miss what is drawn of the part are 0 and change nothing
    // over or added: a pixel beyond a texel of that box's edge is skipped.
    Rect solid{-1, -1, src.w + 2, src.h + 2};
    if (!ink.opaque) {
        solid = SolidPart(sprite, src);
        if (solid.w == 0) return;
        solid = Rect{solid.x - 1, solid.y - 1, solid.w + 2, solid.h + 2};
    }
    double unscale = 1.0 / scale;
    std::int64_t stepU = Fixed(du), stepV = Fixed(dv);
    bool opaqueWords = ink.opaque && !sprite.SeeThrough();
    std::uint32_t* samples = Scratch(rows);
    for (int row = rowFirst; row < rowEnd; ++row) {
        // Picture position at the centre of pixel (colFirst, row).
        double dx = colFirst + 0.5 - cx, dy = row + 0.5 - cy;
        double u = (dx * c + dy * s) * unscale, v = (-dx * s + dy * c) * unscale;
        if (flip) u = -u;
        u += src.w / 2.0;
        v += src.h / 2.0;
        double lo = 0, hi = colEnd - colFirst;
        Inside(u, along, src.w, lo, hi);
        Inside(v, down, src.h, lo, hi);
        if (!(lo < hi)) continue;
        int first = Ceil(lo), end = Ceil(hi);
        if (first >= end) continue;
        // Where all four texels lie inside the picture no clamping is needed; a little
        // margin keeps the fixed-point steps' drift inside too.
        double innerLo = first, innerHi = end;
        Inside(u - 0.5 - kMargin, along, src.w - 1 - 2 * kMargin, innerLo, innerHi);
        Inside(v - 0.5 - kMargin, down, src.h - 1 - 2 * kMargin, innerLo, innerHi);
        int innerFirst = innerLo < innerHi ? Ceil(innerLo) : end;
        int innerEnd = innerLo < innerHi ? std::max(Ceil(innerHi), innerFirst) : end;
        double keepLo = first, keepHi = end;
        Inside(u - solid.x, along, solid.w, keepLo, keepHi);
        Inside(v - solid.y, down, solid.h, keepLo, keepHi);
        if (!(keepLo < keepHi)) continue;
        int keepFirst = std::max(first, static_cast<int>(std::floor(keepLo)));
        int keepEnd = std::min(end, Ceil(keepHi) + 1);
        if (keepFirst >= keepEnd) continue;
        // Fixed point from here, sampling between texel centres. Each stretch steps on from
        // where it starts, so a skipped head moves it on by whole steps: the same samples.
        std::uint32_t* dst = &pixels_[static_cast<std::size_t>(row) * kWidth + colFirst];
        // The next row is mixed over about the same stretch: its frame pixels are asked for
        // now, as the frame is larger than the nearer caches.
        if (row + 1 < rowEnd)
            for (int x = keepFirst; x < keepEnd; x += kWordsPerLine) __builtin_prefetch(dst + kWidth + x, 1);
        auto stretch = [&](int a, int b, bool inside) {
            int lo = std::max(a, keepFirst), hi = std::min(b, keepEnd);
            if (lo >= hi) return;
            Walk walk{Fixed(u + a * du - 0.5) + (lo - a) * stepU, Fixed(v + a * dv - 0.5) + (lo - a) * stepV, stepU,
                      stepV};
            if (inside && !ink.opaque) {
                // Mixed as they are sampled: no row of samples in between.
                if (ink.mix == Mix::Add)
                    AddInside(from, walk, hi - lo, dst + lo, ink.tint);
                else
                    BlendInside(from, walk, hi - lo, dst + lo, ink.tint);
                return;
            }
            (inside ? SampleInside : SampleEdge)(from, walk, hi - lo, samples);
            Span(dst + lo, samples, hi - lo, opaqueWords, ink);
        };
        stretch(first, innerFirst, false);
        stretch(innerFirst, innerEnd, true);
        stretch(innerEnd, end, false);
    }
}

void Raster::Fill(Rect r, std::uint32_t rgb, Ink ink, Rows rows) {
    int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.w, kWidth);
    int y0 = std::max(r.y, rows.top), y1 = std::min(r.y + r.h, rows.end);
    if (x0 >= x1 || y0 >= y1) return;
    std::uint32_t word = kOpaque | (rgb & 0xFFFFFFu);
    int n = x1 - x0;
    std::uint32_t* colour = Scratch(rows);
    std::fill(colour, colour + n, word);
    ink.opaque = true;
    for (int row = y0; row < y1; ++row) Span(&pixels_[static_cast<std::size_t>(row) * kWidth + x0], colour, n, true, ink);
}

}  // namespace plat::detail
