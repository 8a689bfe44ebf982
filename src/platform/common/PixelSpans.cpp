/*
 * Composites a row of 32-bit ARGB source pixels onto a destination row by covering, crossfading or
 * adding, each with a per-channel tint. With SSE2, groups of four go through 16-bit lanes and the
 * leftovers through a padded group or single-pixel code. Source colours are multiplied by the tint
 * but not by their own alpha, so a translucent pixel has to arrive with its colour already scaled
 * down.
 */
#include "platform/common/PixelSpans.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat::detail {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

int Channel(std::uint32_t px, int shift) { return static_cast<int>((px >> shift) & 255); }

// Clamps only from above, so the sums passed in must not be negative: a negative one would spill
// into the other channels.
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

#if defined(__SSE2__)
// Four pixels at a time, two in each register as 16-bit lanes b, g, r, a.
struct Wide {
    __m128i zero = _mm_setzero_si128();
    __m128i round = _mm_set1_epi16(128);
    __m128i full = _mm_set1_epi16(255);
    __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
    __m128i tint;

    // _mm_set_epi16 lists the highest lane first, so this puts b in lane 0, matching an unpacked
    // pixel.
    explicit Wide(Tint t) : tint(_mm_set_epi16(t.a, t.r, t.g, t.b, t.a, t.r, t.g, t.b)) {}

    // Rounded x × y / 255 without a division: 128 × 128 gives 16512 after rounding, plus 64,
    // shifted down to 64. The largest sum, 65407, still fits a lane, but only as unsigned, hence
    // the logical shifts.
    __m128i Mul(__m128i x, __m128i y) const {
        __m128i p = _mm_add_epi16(_mm_mullo_epi16(x, y), round);
        return _mm_srli_epi16(_mm_add_epi16(p, _mm_srli_epi16(p, 8)), 8);
    }
    static __m128i Load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    void Store(std::uint32_t* p, __m128i x) const {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(x, opaque));
    }
    static __m128i AlphaEverywhere(__m128i x) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    }
};
#endif

}  // namespace

void BlendSpan(std::uint32_t* dst, const std::uint32_t* src, int n, Tint tint) {
    int i = 0;
#if defined(__SSE2__)
    Wide w(tint);
    bool full = tint.Full();
    auto four = [&](std::uint32_t* to, const std::uint32_t* from) {
        __m128i s = Wide::Load(from);
        // The whole word must be zero, not just the alpha: a pixel with colour but no alpha still
        // adds its colour.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, w.zero)) == 0xFFFF) return;  // see-through
        if (full && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, w.opaque), w.opaque)) == 0xFFFF) {
            w.Store(to, s);  // opaque
            return;
        }
        __m128i d = Wide::Load(to);
        __m128i halves[2];
        for (int h = 0; h < 2; ++h) {
            __m128i sh = h ? _mm_unpackhi_epi8(s, w.zero) : _mm_unpacklo_epi8(s, w.zero);
            __m128i dh = h ? _mm_unpackhi_epi8(d, w.zero) : _mm_unpacklo_epi8(d, w.zero);
            __m128i shown = w.Mul(sh, w.tint);  // its alpha lane: the source's coverage
            // With a full tint, source alpha and red 128 over red 200: keep is 127, the old red
            // shrinks to 100, and the sum is 228.
            __m128i keep = _mm_sub_epi16(w.full, Wide::AlphaEverywhere(shown));
            halves[h] = _mm_add_epi16(shown, w.Mul(dh, keep));
        }
        // Lane sums can pass 255; the saturating pack caps them as Pack does.
        w.Store(to, _mm_packus_epi16(halves[0], halves[1]));
    };
    for (; i + 4 <= n; i += 4) four(dst + i, src + i);
    if (i < n) {
        // The last one to three pixels through the same lanes, padded with see-through.
        std::uint32_t s4[4] = {}, d4[4] = {};
        int rest = n - i;
        std::memcpy(s4, src + i, static_cast<std::size_t>(rest) * 4);
        std::memcpy(d4, dst + i, static_cast<std::size_t>(rest) * 4);
        four(d4, s4);
        std::memcpy(dst + i, d4, static_cast<std::size_t>(rest) * 4);
        // i still stands at the leftovers, so falling through would blend them twice.
        return;
    }
#endif
    for (; i < n; ++i) dst[i] = Mix(dst[i], src[i], tint, 255 - Mul255(static_cast<int>(src[i] >> 24), tint.a));
}

// One keep for the whole span, whatever the source's alpha: with tint.a 64 keep is 191, so under a
// zero source pixel 200 drops to 150.
void FadeSpan(std::uint32_t* dst, const std::uint32_t* src, int n, Tint tint) {
    int keep = 255 - tint.a;
    int i = 0;
#if defined(__SSE2__)
    Wide w(tint);
    __m128i keepLanes = _mm_set1_epi16(static_cast<short>(keep));
    for (; i + 4 <= n; i += 4) {
        __m128i s = Wide::Load(src + i), d = Wide::Load(dst + i);
        __m128i lo = _mm_add_epi16(w.Mul(_mm_unpacklo_epi8(s, w.zero), w.tint),
                                   w.Mul(_mm_unpacklo_epi8(d, w.zero), keepLanes));
        __m128i hi = _mm_add_epi16(w.Mul(_mm_unpackhi_epi8(s, w.zero), w.tint),
                                   w.Mul(_mm_unpackhi_epi8(d, w.zero), keepLanes));
        w.Store(dst + i, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) dst[i] = Mix(dst[i], src[i], tint, keep);
}

void AddSpan(std::uint32_t* dst, const std::uint32_t* src, int n, Tint tint) {
    int i = 0;
#if defined(__SSE2__)
    Wide w(tint);
    for (; i + 4 <= n; i += 4) {
        __m128i s = Wide::Load(src + i), d = Wide::Load(dst + i);
        __m128i lo = w.Mul(_mm_unpacklo_epi8(s, w.zero), w.tint);
        __m128i hi = w.Mul(_mm_unpackhi_epi8(s, w.zero), w.tint);
        // The products are at most 255, so packing loses nothing; the byte add then saturates, 200
        // + 64 giving 255. Source alpha has no say in the colours.
        w.Store(dst + i, _mm_adds_epu8(d, _mm_packus_epi16(lo, hi)));
    }
#endif
    for (; i < n; ++i) {
        std::uint32_t d = dst[i], s = src[i];
        dst[i] = Pack(Channel(d, 16) + Mul255(Channel(s, 16), tint.r), Channel(d, 8) + Mul255(Channel(s, 8), tint.g),
                      Channel(d, 0) + Mul255(Channel(s, 0), tint.b));
    }
}

}  // namespace plat::detail
