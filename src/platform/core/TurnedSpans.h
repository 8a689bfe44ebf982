// The painter's inner loops for turned and scaled pictures: bilinear samples between texel
// centres, positions in 16.16 fixed point, weights of 7 bits. SSE2 where the compiler offers
// it, plain C++ elsewhere (the browser build), the same pixels either way.
#pragma once
#include <cstdint>

#include "platform/core/PixelSpans.h"

namespace plat::detail {

constexpr int kFraction = 16;  // bits after the point of a sampling position

// The picture part being sampled: its top-left texel, the picture's row length, its size.
struct Texels {
    const std::uint32_t* at;
    int stride, w, h;
};

// Where the first sample lies and how far each next one moves, fixed point.
struct Walk {
    std::int64_t u, v, du, dv;
};

// n samples into out, any taps outside the part clamped to its edge.
void SampleEdge(const Texels& t, Walk walk, int n, std::uint32_t* out);
// n samples whose four taps all lie inside the part: into out, or mixed straight into the
// frame row dst the way BlendSpan and AddSpan mix a row of them.
void SampleInside(const Texels& t, Walk walk, int n, std::uint32_t* out);
void BlendInside(const Texels& t, Walk walk, int n, std::uint32_t* dst, Tint tint);
void AddInside(const Texels& t, Walk walk, int n, std::uint32_t* dst, Tint tint);

// One pixel at a time: the browser build's, and the pixels the vector loops must give.
namespace plain {
void SampleInside(const Texels& t, Walk walk, int n, std::uint32_t* out);
void BlendInside(const Texels& t, Walk walk, int n, std::uint32_t* dst, Tint tint);
void AddInside(const Texels& t, Walk walk, int n, std::uint32_t* dst, Tint tint);
}  // namespace plain

}  // namespace plat::detail
