/*
 * Mixes a row of source pixels into a row of frame pixels by one of three rules: by coverage, by a
 * fixed share, or by addition. The functions in plain do it one pixel at a time; with SSE2 the
 * outer ones of the same names take four pixels at once. There the channels are widened to 16
 * bits, multiplied, summed and packed back with saturation, which matches the clamp in Pack.
 * Without SSE2 the outer functions hand the whole row to plain.
 */
#include "platform/core/PixelSpans.h"

#include "platform/core/SpanLanes.h"

namespace plat::detail {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

int Channel(std::uint32_t px, int shift) { return static_cast<int>((px >> shift) & 255); }

// Only an upper bound is needed, as no term of the sums is negative: an added 200 + 100 makes 300
// and is held at 255 rather than spilling into the channel above.
std::uint32_t Pack(int r, int g, int b) {
    auto clamp = [](int v) { return static_cast<std::uint32_t>(v > 255 ? 255 : v); };
    return kOpaque | clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

// One pixel: src × tint + dst × keep.
std::uint32_t Mix(std::uint32_t d, std::uint32_t s, Tint t, int keep) {
    return Pack(Mul255(Channel(s, 16), t.r) + Mul255(Channel(d, 16), keep),
                Mul255(Channel(s, 8), t.g) + Mul255(Channel(d, 8), keep),
                Mul255(Channel(s, 0), t.b) + Mul255(Channel(d, 0), keep));
}

}  // namespace

namespace plain {

// Half-covered red 0x80800000 over white with a full tint: keep is 255 − 128 = 127, so red gives
// 128 + 127 = 255, green and blue give 0 + 127, and the word is 0xFFFF7F7F.
void BlendSpan(std::uint32_t* dst, const std::uint32_t* src, int n, Tint tint) {
    for (int i = 0; i < n; ++i) dst[i] = Mix(dst[i], src[i], tint, 255 - Mul255(static_cast<int>(src[i] >> 24), tint.a));
}

void FadeSpan(std::uint32_t* dst, const std::uint32_t* src, int n, Tint tint) {
    int keep = 255 - tint.a;
    for (int i = 0; i < n; ++i) dst[i] = Mix(dst[i], src[i], tint, keep);
}

void AddSpan(std::uint32_t* dst, const std::uint32_t* src, int n, Tint tint) {
    for (int i = 0; i < n; ++i) {
        std::uint32_t d = dst[i], s = src[i];
        dst[i] = Pack(Channel(d, 16) + Mul255(Channel(s, 16), tint.r), Channel(d, 8) + Mul255(Channel(s, 8), tint.g),
                      Channel(d, 0) + Mul255(Channel(s, 0), tint.b));
    }
}

}  // namespace plain

void BlendSpan(std::uint32_t* dst, const std::uint32_t* src, int n, Tint tint) {
    int i = 0;
#if defined(__SSE2__)
    Wide w(tint);
    bool full = tint.Full();
    // Up to four pixels; the lanes past them see-through.
    auto four = [&](std::uint32_t* to, const std::uint32_t* from, int count) {
        __m128i s = Wide::LoadFew(from, count);
        // A word of 0 adds nothing and keeps 255/255 of the frame, so four of them leave it as it
        // is and need no write.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, w.zero)) == 0xFFFF) return;  // see-through
        if (full && count == 4 && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, w.opaque), w.opaque)) == 0xFFFF) {
            w.Store(to, s);  // opaque
            return;
        }
        __m128i d = Wide::LoadFew(to, count);
        __m128i halves[2];
        // Two pixels per half, widened to 16 bits a channel, so that a sum above 255 survives
        // until the pack saturates it.
        for (int h = 0; h < 2; ++h) {
            __m128i sh = h ? _mm_unpackhi_epi8(s, w.zero) : _mm_unpacklo_epi8(s, w.zero);
            __m128i dh = h ? _mm_unpackhi_epi8(d, w.zero) : _mm_unpacklo_epi8(d, w.zero);
            __m128i shown = w.Mul(sh, w.tint);  // its alpha lane: the source's coverage
            __m128i keep = _mm_sub_epi16(w.full, Wide::AlphaEverywhere(shown));
            halves[h] = _mm_add_epi16(shown, w.Mul(dh, keep));
        }
        w.StoreFew(to, _mm_packus_epi16(halves[0], halves[1]), count);
    };
    for (; i + 4 <= n; i += 4) four(dst + i, src + i, 4);
    if (i < n) four(dst + i, src + i, n - i);  // the last one to three through the same lanes
    return;
#endif
    plain::BlendSpan(dst + i, src + i, n - i, tint);
}

void FadeSpan(std::uint32_t* dst, const std::uint32_t* src, int n, Tint tint) {
    int i = 0;
#if defined(__SSE2__)
    Wide w(tint);
    __m128i keepLanes = _mm_set1_epi16(static_cast<short>(255 - tint.a));
    for (; i + 4 <= n; i += 4) {
        __m128i s = Wide::Load(src + i), d = Wide::Load(dst + i);
        __m128i lo = _mm_add_epi16(w.Mul(_mm_unpacklo_epi8(s, w.zero), w.tint),
                                   w.Mul(_mm_unpacklo_epi8(d, w.zero), keepLanes));
        __m128i hi = _mm_add_epi16(w.Mul(_mm_unpackhi_epi8(s, w.zero), w.tint),
                                   w.Mul(_mm_unpackhi_epi8(d, w.zero), keepLanes));
        w.Store(dst + i, _mm_packus_epi16(lo, hi));
    }
#endif
    // The one to three pixels left over, or the whole row without SSE2.
    plain::FadeSpan(dst + i, src + i, n - i, tint);
}

void AddSpan(std::uint32_t* dst, const std::uint32_t* src, int n, Tint tint) {
    int i = 0;
#if defined(__SSE2__)
    Wide w(tint);
    for (; i < n; i += 4) {  // the last one to three through the same lanes
        int count = n - i < 4 ? n - i : 4;
        __m128i s = Wide::LoadFew(src + i, count), d = Wide::LoadFew(dst + i, count);
        __m128i lo = w.Mul(_mm_unpacklo_epi8(s, w.zero), w.tint);
        __m128i hi = w.Mul(_mm_unpackhi_epi8(s, w.zero), w.tint);
        // The saturating add holds each channel at 255, which also leaves the frame's alpha of
        // 0xFF in place.
        w.StoreFew(dst + i, _mm_adds_epu8(d, _mm_packus_epi16(lo, hi)), count);
    }
    return;
#endif
    plain::AddSpan(dst + i, src + i, n - i, tint);
}

}  // namespace plat::detail
