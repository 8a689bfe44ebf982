// The painter's inner loops, one row of pixels at a time: SSE2 where the compiler offers
// it, plain C++ elsewhere (the browser build). Frame words are 0xFFRRGGBB; sources are
// premultiplied words, or straight ones where the alpha is ignored.
#pragma once
#include <cstdint>

#include "platform/core/Tint.h"

namespace plat::detail {

// x × y / 255 rounded, for x, y in 0..255, without a division.
inline int Mul255(int x, int y) {
    int t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

inline std::uint32_t Premultiply(std::uint32_t argb) {
    int a = static_cast<int>(argb >> 24);
    if (a == 255) return argb;
    auto channel = [&](int shift) {
        return static_cast<std::uint32_t>(Mul255(static_cast<int>((argb >> shift) & 255), a)) << shift;
    };
    return (argb & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

// Over what is there: out = src × tint + dst × (255 − src alpha × tint alpha).
void BlendSpan(std::uint32_t* dst, const std::uint32_t* src, int n, Tint tint);
// The source's alpha ignored: out = src × tint + dst × (255 − tint alpha).
void FadeSpan(std::uint32_t* dst, const std::uint32_t* src, int n, Tint tint);
// Added, each channel at most 255: out = dst + src × tint.
void AddSpan(std::uint32_t* dst, const std::uint32_t* src, int n, Tint tint);

// The same, one pixel at a time: the browser build's, and in every build the pixels the
// vector loops must give.
namespace plain {
void BlendSpan(std::uint32_t* dst, const std::uint32_t* src, int n, Tint tint);
void FadeSpan(std::uint32_t* dst, const std::uint32_t* src, int n, Tint tint);
void AddSpan(std::uint32_t* dst, const std::uint32_t* src, int n, Tint tint);
}  // namespace plain

}  // namespace plat::detail
