#include "platform/sdl/PicturePlace.h"

#include <algorithm>

#include "platform/core/Raster.h"

namespace plat::detail {

namespace {

constexpr long long kWidth = Raster::kWidth;
constexpr long long kHeight = Raster::kHeight;

PicturePlace Centred(long long w, long long h, long long outW, long long outH, bool nearest) {
    return PicturePlace{static_cast<int>((outW - w) / 2), static_cast<int>((outH - h) / 2), static_cast<int>(w),
                        static_cast<int>(h), nearest};
}

}  // namespace

PicturePlace PlacePicture(int drawableWidth, int drawableHeight, Scaling scaling) {
    const long long outW = drawableWidth, outH = drawableHeight;
    if (outW <= 0 || outH <= 0) return PicturePlace{};
    if (scaling == Scaling::Sharp) {
        long long factor = std::min(outW / kWidth, outH / kHeight);
        if (factor >= 1) return Centred(kWidth * factor, kHeight * factor, outW, outH, true);
    }
    // Wider than 4:3: full height, bars left and right; otherwise full width, bars above
    // and below. The other side rounded to the nearest pixel.
    if (outW * kHeight > outH * kWidth)
        return Centred(std::max(1LL, (outH * kWidth + kHeight / 2) / kHeight), outH, outW, outH, false);
    return Centred(outW, std::max(1LL, (outW * kHeight + kWidth / 2) / kWidth), outW, outH, false);
}

}  // namespace plat::detail
