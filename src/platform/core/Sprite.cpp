#include "platform/core/Sprite.h"

#include <algorithm>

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
    FindRuns(0, height_);
    return true;
}

bool Sprite::MakeBlank(int width, int height, bool keepStraight) {
    *this = Sprite{};
    if (width <= 0 || height <= 0 || width > kMostSide || height > kMostSide) return false;
    width_ = width;
    height_ = height;
    seeThrough_ = true;
    premul_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    if (keepStraight) straight_.assign(premul_.size(), 0);
    for (Runs* r : {&alpha_, &lit_}) r->rowStart.assign(static_cast<std::size_t>(height) + 1, 0);  // no runs yet
    return true;
}

bool Sprite::Put(Rect r, const std::uint32_t* argb) {
    if (!seeThrough_ || premul_.empty() || r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x > width_ - r.w ||
        r.y > height_ - r.h)
        return false;
    for (int y = 0; y < r.h; ++y) {
        const std::uint32_t* from = argb + static_cast<std::size_t>(y) * r.w;
        std::size_t at = static_cast<std::size_t>(r.y + y) * width_ + r.x;
        if (!straight_.empty()) std::copy_n(from, r.w, &straight_[at]);
        for (int x = 0; x < r.w; ++x) premul_[at + x] = Premultiply(from[x]);
    }
    unsettledFrom_ = unsettledFrom_ < unsettledTo_ ? std::min(unsettledFrom_, r.y) : r.y;
    unsettledTo_ = std::max(unsettledTo_, r.y + r.h);
    return true;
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

namespace {

// Row's runs of pixels with some alpha, appended to out.
void AlphaRunsOf(const std::uint32_t* row, int width, std::vector<Run>& out) {
    int x = 0;
    while (x < width) {
        while (x < width && (row[x] >> 24) == 0) ++x;
        if (x == width) break;
        int start = x;
        bool opaque = (row[x] >> 24) == 0xFF;
        // An opaque run stops at the first other pixel; a see-through one runs on over
        // anything but a long see-through gap.
        if (opaque) {
            while (x < width && (row[x] >> 24) == 0xFF) ++x;
        } else {
            while (x < width) {
                if ((row[x] >> 24) == 0) {
                    int gap = x;
                    while (gap < width && (row[gap] >> 24) == 0) ++gap;
                    if (gap == width || gap - x >= kShortestGap) break;
                    x = gap;
                } else if ((row[x] >> 24) == 0xFF) {
                    int end = x;
                    while (end < width && (row[end] >> 24) == 0xFF) ++end;
                    if (end - x >= kShortestGap) break;  // long enough to copy whole
                    x = end;
                } else {
                    ++x;
                }
            }
        }
        out.push_back(Run{static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(x - start),
                          static_cast<std::uint16_t>(opaque ? 1 : 0)});
    }
}

// Row's runs of pixels with some colour, appended to out.
void LitRunsOf(const std::uint32_t* row, int width, std::vector<Run>& out) {
    auto lit = [](std::uint32_t px) { return (px & 0xFFFFFFu) != 0; };
    int x = 0;
    while (x < width) {
        while (x < width && !lit(row[x])) ++x;
        if (x == width) break;
        int start = x;
        // On over dark gaps too short to be worth a run of their own.
        int end = x;
        while (x < width && x - end < kShortestGap) {
            if (lit(row[x])) end = x + 1;
            ++x;
        }
        x = end;
        out.push_back(Run{static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end - start), 0});
    }
}

}  // namespace

void Sprite::FindRuns(int y0, int y1) {
    alpha_.Redo(premul_.data(), width_, height_, y0, y1, AlphaRunsOf);
    lit_.Redo(premul_.data(), width_, height_, y0, y1, LitRunsOf);
}

// Only the rows that changed are scanned again: a glyph added to a page touches a few rows of it.
void Sprite::Runs::Redo(const std::uint32_t* pixels, int width, int height, int y0, int y1, RowFinder find) {
    if (rowStart.size() != static_cast<std::size_t>(height) + 1) {
        runs.clear();
        rowStart.assign(static_cast<std::size_t>(height) + 1, 0);
        y0 = 0;
        y1 = height;
    }
    const std::uint32_t oldFirst = rowStart[static_cast<std::size_t>(y0)];
    const std::uint32_t oldEnd = rowStart[static_cast<std::size_t>(y1)];
    std::vector<Run> band;
    for (int y = y0; y < y1; ++y) {
        find(pixels + static_cast<std::size_t>(y) * width, width, band);
        rowStart[static_cast<std::size_t>(y) + 1] = oldFirst + static_cast<std::uint32_t>(band.size());
    }
    runs.erase(runs.begin() + oldFirst, runs.begin() + oldEnd);
    runs.insert(runs.begin() + oldFirst, band.begin(), band.end());
    const std::uint32_t newEnd = rowStart[static_cast<std::size_t>(y1)];
    for (std::size_t y = static_cast<std::size_t>(y1) + 1; y <= static_cast<std::size_t>(height); ++y)
        rowStart[y] = rowStart[y] - oldEnd + newEnd;
}

}  // namespace plat::detail
