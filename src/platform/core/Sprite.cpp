#include "platform/core/Sprite.h"

#include "platform/core/PixelSpans.h"

namespace plat::detail {

namespace {

constexpr int kMostSide = 16384;  // runs keep x and length in 16 bits
// A see-through gap this short joins the runs around it: its premultiplied pixels add
// nothing, and one longer run costs less than two.
constexpr int kShortestGap = 4;

}  // namespace

bool Sprite::Make(int width, int height, std::vector<std::uint32_t>&& argb) {
    *this = Sprite{};
    if (width <= 0 || height <= 0 || width > kMostSide || height > kMostSide ||
        argb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    width_ = width;
    height_ = height;
    for (std::uint32_t px : argb)
        if ((px >> 24) != 0xFF) {
            seeThrough_ = true;
            break;
        }
    if (seeThrough_) {
        straight_ = std::move(argb);
        premul_.resize(straight_.size());
        Convert(0, height_);
    } else {
        premul_ = std::move(argb);
    }
    FindRuns();
    FindLitRuns();
    return true;
}

void Sprite::Remake(int y0, int y1) {
    if (!seeThrough_ || y0 < 0 || y1 > height_ || y0 >= y1) return;
    Convert(y0, y1);
    FindRuns();
    FindLitRuns();
}

void Sprite::Drop() {
    // Swapped with empty ones: assigning {} keeps the capacity, and the pixels with it.
    std::vector<std::uint32_t>().swap(premul_);
    std::vector<std::uint32_t>().swap(straight_);
    for (Runs* r : {&alpha_, &lit_}) {
        std::vector<Run>().swap(r->runs);
        std::vector<std::uint32_t>().swap(r->rowStart);
    }
}

void Sprite::Convert(int y0, int y1) {
    std::size_t from = static_cast<std::size_t>(y0) * width_, to = static_cast<std::size_t>(y1) * width_;
    for (std::size_t i = from; i < to; ++i) premul_[i] = Premultiply(straight_[i]);
}

void Sprite::FindRuns() {
    alpha_.runs.clear();
    alpha_.rowStart.assign(static_cast<std::size_t>(height_) + 1, 0);
    for (int y = 0; y < height_; ++y) {
        const std::uint32_t* row = premul_.data() + static_cast<std::size_t>(y) * width_;
        int x = 0;
        while (x < width_) {
            while (x < width_ && (row[x] >> 24) == 0) ++x;
            if (x == width_) break;
            int start = x;
            bool opaque = (row[x] >> 24) == 0xFF;
            // An opaque run stops at the first other pixel; a see-through one runs on over
            // anything but a long see-through gap.
            if (opaque) {
                while (x < width_ && (row[x] >> 24) == 0xFF) ++x;
            } else {
                while (x < width_) {
                    if ((row[x] >> 24) == 0) {
                        int gap = x;
                        while (gap < width_ && (row[gap] >> 24) == 0) ++gap;
                        if (gap == width_ || gap - x >= kShortestGap) break;
                        x = gap;
                    } else if ((row[x] >> 24) == 0xFF) {
                        int end = x;
                        while (end < width_ && (row[end] >> 24) == 0xFF) ++end;
                        if (end - x >= kShortestGap) break;  // long enough to copy whole
                        x = end;
                    } else {
                        ++x;
                    }
                }
            }
            alpha_.runs.push_back(Run{static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(x - start),
                                static_cast<std::uint16_t>(opaque ? 1 : 0)});
        }
        alpha_.rowStart[static_cast<std::size_t>(y) + 1] = static_cast<std::uint32_t>(alpha_.runs.size());
    }
}

void Sprite::FindLitRuns() {
    lit_.runs.clear();
    lit_.rowStart.assign(static_cast<std::size_t>(height_) + 1, 0);
    auto lit = [](std::uint32_t px) { return (px & 0xFFFFFFu) != 0; };
    for (int y = 0; y < height_; ++y) {
        const std::uint32_t* row = premul_.data() + static_cast<std::size_t>(y) * width_;
        int x = 0;
        while (x < width_) {
            while (x < width_ && !lit(row[x])) ++x;
            if (x == width_) break;
            int start = x;
            // On over dark gaps too short to be worth a run of their own.
            int end = x;
            while (x < width_ && x - end < kShortestGap) {
                if (lit(row[x])) end = x + 1;
                ++x;
            }
            x = end;
            lit_.runs.push_back(Run{static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end - start), 0});
        }
        lit_.rowStart[static_cast<std::size_t>(y) + 1] = static_cast<std::uint32_t>(lit_.runs.size());
    }
}

}  // namespace plat::detail
