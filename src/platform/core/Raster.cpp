#include "platform/core/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/TurnedSpans.h"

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

Tint Ink::Premultiplied() const {
    auto times = [this](std::uint8_t c) { return static_cast<std::uint8_t>(Mul255(c, tint.a)); };
    // Added colours leave what is below as it was: no coverage to mix by.
    return Tint{times(tint.r), times(tint.g), times(tint.b), mix == Mix::Add ? std::uint8_t{255} : tint.a};
}

void Raster::Span(std::uint32_t* dst, const std::uint32_t* src, int n, bool opaqueWords, const Ink& ink, Tint tint) {
    if (ink.mix == Mix::Add)
        AddSpan(dst, src, n, tint);
    else if (opaqueWords && tint.Full())
        std::memcpy(dst, src, static_cast<std::size_t>(n) * 4);
    else if (ink.opaque)
        FadeSpan(dst, src, n, tint);
    else
        BlendSpan(dst, src, n, tint);
}

void Raster::Draw(const Sprite& sprite, Rect src, int x, int y, Ink ink, Rows rows) {
    if (!sprite.HasPixels() || !ClipToSprite(sprite, src, x, y)) return;
    int x0 = std::max(x, 0), x1 = std::min(x + src.w, kWidth);
    int y0 = std::max(y, rows.top), y1 = std::min(y + src.h, rows.end);
    if (x0 >= x1 || y0 >= y1) return;
    int from = src.x + (x0 - x), to = src.x + (x1 - x);  // columns of the sprite
    int width = sprite.Width();
    Tint tint = ink.Premultiplied();
    for (int row = y0; row < y1; ++row) {
        int sy = src.y + (row - y);
        std::uint32_t* dst = &pixels_[static_cast<std::size_t>(row) * kWidth];
        int shift = x - src.x;  // from a sprite column to a frame column
        if (ink.opaque) {
            const std::uint32_t* line = sprite.Straight() + static_cast<std::size_t>(sy) * width;
            Span(dst + x0, line + from, to - from, !sprite.SeeThrough(), ink, tint);
            continue;
        }
        const std::uint32_t* line = sprite.Premul() + static_cast<std::size_t>(sy) * width;
        int count = 0;
        const Run* runs = ink.mix == Mix::Add ? sprite.LitRuns(sy, from, to, count) : sprite.RowRuns(sy, from, to, count);
        for (int k = 0; k < count; ++k) {
            int a = std::max<int>(runs[k].x, from), b = std::min<int>(runs[k].x + runs[k].n, to);
            if (a < b) Span(dst + a + shift, line + a, b - a, runs[k].opaque != 0, ink, tint);
        }
    }
}

namespace {

// One row of a turned draw: the picture position at the centre of the draw's first column,
// and its frame columns: [first, end) reach the picture, [innerFirst, innerEnd) with all
// four taps inside it, [keepFirst, keepEnd) may show something.
struct TurnedRow {
    double u, v;
    int first, innerFirst, innerEnd, end, keepFirst, keepEnd;
};

// A turned draw worked out once, row by row after: from a frame pixel's centre back into the
// picture, turned back, unscaled, from its centre.
class Turn {
public:
    Turn(const Sprite& sprite, Rect src, double cx, double cy, double scale, double angle, bool flip, bool opaque)
        : src_(src), cx_(cx), cy_(cy), scale_(scale), flip_(flip), opaque_(opaque), c_(std::cos(angle)),
          s_(std::sin(angle)), along_(0), down_(0) {
        double halfW = src.w * scale / 2.0, halfH = src.h * scale / 2.0;
        reachX_ = std::abs(halfW * c_) + std::abs(halfH * s_);
        reachY_ = std::abs(halfW * s_) + std::abs(halfH * c_);
        du_ = c_ / scale;
        dv_ = -s_ / scale;  // per pixel to the right
        if (flip) du_ = -du_;
        const std::uint32_t* pixels = opaque ? sprite.Straight() : sprite.Premul();
        from_ = Texels{pixels + static_cast<std::size_t>(src.y) * sprite.Width() + src.x, sprite.Width(), src.w, src.h};
    }

    // The turned rectangle's bounds on screen cut to [top, bottom) × [left, right): false when
    // nothing is left.
    bool Cut(double top, double bottom, double left, double right) {
        top = std::max(cy_ - reachY_, top);
        bottom = std::min(cy_ + reachY_, bottom);
        left = std::max(cx_ - reachX_, left);
        right = std::min(cx_ + reachX_, right);
        if (top >= bottom || left >= right) return false;
        rowFirst = static_cast<int>(std::floor(top));
        rowEnd = static_cast<int>(std::ceil(bottom));
        colFirst = static_cast<int>(std::floor(left));
        colEnd = static_cast<int>(std::ceil(right));
        return true;
    }
    double ReachX() const { return reachX_; }
    double ReachY() const { return reachY_; }

    // After a Cut: what of the picture shows (false when nothing) and the fixed-point steps.
    bool Ready(const Sprite& sprite) {
        along_ = Axis(du_);
        down_ = Axis(dv_);
        // Samples whose four taps all miss what is drawn of the part are 0 and change nothing
        // over or added: a pixel beyond a texel of that box's edge is skipped.
        solid_ = Rect{-1, -1, src_.w + 2, src_.h + 2};
        if (!opaque_) {
            solid_ = SolidPart(sprite, src_);
            if (solid_.w == 0) return false;
            solid_ = Rect{solid_.x - 1, solid_.y - 1, solid_.w + 2, solid_.h + 2};
        }
        unscale_ = 1.0 / scale_;
        stepU_ = Fixed(du_);
        stepV_ = Fixed(dv_);
        return true;
    }

    // Row row's stretches: false when nothing of it shows.
    bool Row(int row, TurnedRow& r) const {
        // Picture position at the centre of pixel (colFirst, row).
        double dx = colFirst + 0.5 - cx_, dy = row + 0.5 - cy_;
        double u = (dx * c_ + dy * s_) * unscale_, v = (-dx * s_ + dy * c_) * unscale_;
        if (flip_) u = -u;
        u += src_.w / 2.0;
        v += src_.h / 2.0;
        double lo = 0, hi = colEnd - colFirst;
        Inside(u, along_, src_.w, lo, hi);
        Inside(v, down_, src_.h, lo, hi);
        if (!(lo < hi)) return false;
        int first = Ceil(lo), end = Ceil(hi);
        if (first >= end) return false;
        // Where all four texels lie inside the picture no clamping is needed; a little
        // margin keeps the fixed-point steps' drift inside too.
        double innerLo = first, innerHi = end;
        Inside(u - 0.5 - kMargin, along_, src_.w - 1 - 2 * kMargin, innerLo, innerHi);
        Inside(v - 0.5 - kMargin, down_, src_.h - 1 - 2 * kMargin, innerLo, innerHi);
        int innerFirst = innerLo < innerHi ? Ceil(innerLo) : end;
        int innerEnd = innerLo < innerHi ? std::max(Ceil(innerHi), innerFirst) : end;
        double keepLo = first, keepHi = end;
        Inside(u - solid_.x, along_, solid_.w, keepLo, keepHi);
        Inside(v - solid_.y, down_, solid_.h, keepLo, keepHi);
        if (!(keepLo < keepHi)) return false;
        int keepFirst = std::max(first, static_cast<int>(std::floor(keepLo)));
        int keepEnd = std::min(end, Ceil(keepHi) + 1);
        if (keepFirst >= keepEnd) return false;
        r = TurnedRow{u, v, first, innerFirst, innerEnd, end, keepFirst, keepEnd};
        return true;
    }

    // The row's three stretches (edge, inside, edge) cut to [keepFirst, keepEnd): calls
    // f(lo, hi, walk, inside) for each with something left, walk in fixed point from lo.
    template <typename F>
    void EachStretch(const TurnedRow& r, F&& f) const {
        const int bounds[4] = {r.first, r.innerFirst, r.innerEnd, r.end};
        for (int i = 0; i < 3; ++i) {
            int lo = std::max(bounds[i], r.keepFirst), hi = std::min(bounds[i + 1], r.keepEnd);
            if (lo < hi) f(lo, hi, WalkAt(r, bounds[i], lo), i == 1);
        }
    }
    const Texels& From() const { return from_; }

    int rowFirst = 0, rowEnd = 0, colFirst = 0, colEnd = 0;

private:
    // The row's samples from lo of its stretch starting at a. Each stretch steps on from
    // where it starts, so a skipped head moves it on by whole steps: the same samples.
    Walk WalkAt(const TurnedRow& r, int a, int lo) const {
        return Walk{Fixed(r.u + a * du_ - 0.5) + (lo - a) * stepU_, Fixed(r.v + a * dv_ - 0.5) + (lo - a) * stepV_,
                    stepU_, stepV_};
    }

    Rect src_;
    double cx_, cy_, scale_;
    bool flip_, opaque_;
    double c_, s_, reachX_, reachY_, du_ = 0, dv_ = 0, unscale_ = 0;
    Axis along_, down_;
    Rect solid_;
    std::int64_t stepU_ = 0, stepV_ = 0;
    Texels from_{};
};

bool Usable(const Sprite& sprite, Rect& src, double cx, double cy, double scale, double angle) {
    int ignoredX = 0, ignoredY = 0;
    return sprite.HasPixels() && ClipToSprite(sprite, src, ignoredX, ignoredY) && scale > 0 && std::isfinite(scale) &&
           std::isfinite(angle) && std::isfinite(cx) && std::isfinite(cy);
}

}  // namespace

void Raster::DrawTurned(const Sprite& sprite, Rect src, double cx, double cy, double scale, double angle,
                        bool flip, Ink ink, Rows rows) {
    if (!Usable(sprite, src, cx, cy, scale, angle)) return;
    Turn turn(sprite, src, cx, cy, scale, angle, flip, ink.opaque);
    if (!turn.Cut(rows.top, rows.end, 0.0, kWidth) || !turn.Ready(sprite)) return;
    bool opaqueWords = ink.opaque && !sprite.SeeThrough();
    Tint tint = ink.Premultiplied();
    std::uint32_t* samples = Scratch(rows);
    TurnedRow r{};
    for (int row = turn.rowFirst; row < turn.rowEnd; ++row) {
        if (!turn.Row(row, r)) continue;
        std::uint32_t* dst = &pixels_[static_cast<std::size_t>(row) * kWidth + turn.colFirst];
        // The next row is mixed over about the same stretch: its frame pixels are asked for
        // now, as the frame is larger than the nearer caches.
        if (row + 1 < turn.rowEnd)
            for (int x = r.keepFirst; x < r.keepEnd; x += kWordsPerLine) __builtin_prefetch(dst + kWidth + x, 1);
        turn.EachStretch(r, [&](int lo, int hi, const Walk& walk, bool inside) {
            if (inside && !ink.opaque) {
                // Mixed as they are sampled: no row of samples in between.
                if (ink.mix == Mix::Add)
                    AddInside(turn.From(), walk, hi - lo, dst + lo, tint);
                else
                    BlendInside(turn.From(), walk, hi - lo, dst + lo, tint);
                return;
            }
            (inside ? SampleInside : SampleEdge)(turn.From(), walk, hi - lo, samples);
            Span(dst + lo, samples, hi - lo, opaqueWords, ink, tint);
        });
    }
}

bool Raster::TurnedBoxAt(const Sprite& sprite, Rect src, double cx, double cy, double scale, double angle,
                         TurnedBox& box) {
    if (cx != std::floor(cx) || cy != std::floor(cy) || !Usable(sprite, src, cx, cy, scale, angle)) return false;
    Turn turn(sprite, src, cx, cy, scale, angle, false, false);
    double infinity = std::numeric_limits<double>::infinity();
    // The frame's sides would move the columns' first position and so the samples.
    if (cx - turn.ReachX() < 0 || cx + turn.ReachX() > kWidth || !turn.Cut(-infinity, infinity, 0.0, kWidth))
        return false;
    box = TurnedBox{turn.colFirst - static_cast<int>(cx), turn.rowFirst - static_cast<int>(cy),
                    turn.colEnd - turn.colFirst, turn.rowEnd - turn.rowFirst};
    return true;
}

void Raster::SampleTurned(const Sprite& sprite, Rect src, double cx, double cy, double scale, double angle, bool flip,
                          const TurnedBox& box, std::uint32_t* words, SampleRow* rows) {
    for (int k = 0; k < box.height; ++k) rows[k] = SampleRow{0, 0};
    if (!Usable(sprite, src, cx, cy, scale, angle)) return;
    Turn turn(sprite, src, cx, cy, scale, angle, flip, false);
    double infinity = std::numeric_limits<double>::infinity();
    if (!turn.Cut(-infinity, infinity, 0.0, kWidth) || !turn.Ready(sprite)) return;
    TurnedRow r{};
    for (int k = 0; k < box.height; ++k) {
        if (!turn.Row(turn.rowFirst + k, r)) continue;
        std::uint32_t* out = words + static_cast<std::size_t>(k) * box.width;
        turn.EachStretch(r, [&](int lo, int hi, const Walk& walk, bool inside) {
            (inside ? SampleInside : SampleEdge)(turn.From(), walk, hi - lo, out + lo);
        });
        rows[k] = SampleRow{r.keepFirst, r.keepEnd};
    }
}

void Raster::DrawSamples(const TurnedBox& box, const std::uint32_t* words, const SampleRow* rowsOf, int cx, int cy,
                         Ink ink, Rows rows) {
    int top = cy + box.top;
    int first = std::max(top, rows.top), end = std::min(top + box.height, rows.end);
    Tint tint = ink.Premultiplied();
    for (int row = first; row < end; ++row) {
        const SampleRow& r = rowsOf[row - top];
        if (r.first >= r.end) continue;
        std::uint32_t* dst = &pixels_[static_cast<std::size_t>(row) * kWidth + cx + box.left];
        Span(dst + r.first, words + static_cast<std::size_t>(row - top) * box.width + r.first, r.end - r.first, false,
             ink, tint);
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
    Tint tint = ink.Premultiplied();
    for (int row = y0; row < y1; ++row)
        Span(&pixels_[static_cast<std::size_t>(row) * kWidth + x0], colour, n, true, ink, tint);
}

}  // namespace plat::detail
