#include "platform/core/TurnedSpans.h"

#include <algorithm>

#include "platform/core/SpanLanes.h"

namespace plat::detail {

namespace {

constexpr int kChunk = 64;  // samples the plain loops mix at a time

const std::uint32_t* TapAt(const Texels& t, std::int64_t u, std::int64_t v) {
    return t.at + static_cast<std::size_t>(v >> kFraction) * t.stride + (u >> kFraction);
}

// The weight of the far tap, 0..127: bits 9 to 15 of a position.
int Weight(std::int64_t x) { return static_cast<int>((x >> 9) & 127); }

// 8-bit weights, two channels per multiply: the edge's own mix.
std::uint32_t Lerp(std::uint32_t p, std::uint32_t q, std::uint32_t f) {
    std::uint32_t g = 256 - f;
    std::uint32_t rb = (((p & 0x00FF00FFu) * g + (q & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = (((p >> 8) & 0x00FF00FFu) * g + ((q >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

#if defined(__SSE2__)
__m128i Taps(const std::uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }

// p + (q − p) × f / 128 rounded down, in every 16-bit lane.
__m128i Toward(__m128i p, __m128i q, __m128i f) {
    return _mm_add_epi16(p, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(q, p), f), 7));
}

// Samples walking two at a time, as 16-bit lanes b, g, r, a of the first then the second.
class Pairs {
public:
    Pairs(const Texels& t, Walk w)
        : t_(t), w_(w),
          at_(_mm_set_epi32(Low(w.v + w.dv), Low(w.u + w.du), Low(w.v), Low(w.u))),
          step_(_mm_set_epi32(Low(2 * w.dv), Low(2 * w.du), Low(2 * w.dv), Low(2 * w.du))) {}

    __m128i Two() {
        __m128i s = Mix(TapAt(t_, w_.u, w_.v), TapAt(t_, w_.u + w_.du, w_.v + w_.dv));
        w_.u += 2 * w_.du;
        w_.v += 2 * w_.dv;
        at_ = _mm_add_epi32(at_, step_);
        return s;
    }
    // The next sample alone, in the first lanes.
    __m128i One() {
        const std::uint32_t* p = TapAt(t_, w_.u, w_.v);
        return Mix(p, p);
    }

private:
    static int Low(std::int64_t x) { return static_cast<int>(static_cast<std::uint32_t>(x)); }

    __m128i Mix(const std::uint32_t* a, const std::uint32_t* b) const {
        const __m128i zero = _mm_setzero_si128();
        // The positions' lanes u, v, u, v: their weights spread over each pixel's four lanes.
        __m128i weights = _mm_and_si128(_mm_srli_epi32(at_, 9), _mm_set1_epi32(127));
        __m128i fu = _mm_shufflehi_epi16(_mm_shufflelo_epi16(weights, 0), 0);
        __m128i fv = _mm_shufflehi_epi16(_mm_shufflelo_epi16(weights, _MM_SHUFFLE(2, 2, 2, 2)), _MM_SHUFFLE(2, 2, 2, 2));
        __m128i top = _mm_unpacklo_epi32(Taps(a), Taps(b));  // a's left, b's left, a's right, b's right
        __m128i bottom = _mm_unpacklo_epi32(Taps(a + t_.stride), Taps(b + t_.stride));
        __m128i left = Toward(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(bottom, zero), fv);
        __m128i right = Toward(_mm_unpackhi_epi8(top, zero), _mm_unpackhi_epi8(bottom, zero), fv);
        return Toward(left, right, fu);
    }

    const Texels& t_;
    Walk w_;
    __m128i at_, step_;
};

// Walks n samples two at a time, handing each pair (or the last one alone) to put with
// the index of its first pixel and how many it holds.
template <typename Put>
void EachPair(const Texels& t, Walk walk, int n, Put put) {
    Pairs pairs(t, walk);
    int i = 0;
    for (; i + 2 <= n; i += 2) put(pairs.Two(), i, 2);
    if (i < n) put(pairs.One(), i, 1);
}

#endif

}  // namespace

void SampleEdge(const Texels& t, Walk walk, int n, std::uint32_t* out) {
    std::int64_t U = walk.u, V = walk.v;
    for (int i = 0; i < n; ++i, U += walk.du, V += walk.dv) {
        std::int64_t iu = U >> kFraction, iv = V >> kFraction;
        auto fu = static_cast<std::uint32_t>((U >> 8) & 255), fv = static_cast<std::uint32_t>((V >> 8) & 255);
        int x0 = static_cast<int>(std::clamp<std::int64_t>(iu, 0, t.w - 1));
        int x1 = static_cast<int>(std::clamp<std::int64_t>(iu + 1, 0, t.w - 1));
        int y0 = static_cast<int>(std::clamp<std::int64_t>(iv, 0, t.h - 1));
        int y1 = static_cast<int>(std::clamp<std::int64_t>(iv + 1, 0, t.h - 1));
        const std::uint32_t* r0 = t.at + static_cast<std::size_t>(y0) * t.stride;
        const std::uint32_t* r1 = t.at + static_cast<std::size_t>(y1) * t.stride;
        out[i] = Lerp(Lerp(r0[x0], r0[x1], fu), Lerp(r1[x0], r1[x1], fu), fv);
    }
}

namespace plain {

void SampleInside(const Texels& t, Walk walk, int n, std::uint32_t* out) {
    for (int i = 0; i < n; ++i, walk.u += walk.du, walk.v += walk.dv) {
        const std::uint32_t* p = TapAt(t, walk.u, walk.v);
        int fu = Weight(walk.u), fv = Weight(walk.v);
        std::uint32_t mixed = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            auto tap = [&](int k) { return static_cast<int>((p[k] >> shift) & 255); };
            // Right shifts of negative numbers round down, as the vector lanes do.
            int left = tap(0) + (((tap(t.stride) - tap(0)) * fv) >> 7);
            int right = tap(1) + (((tap(t.stride + 1) - tap(1)) * fv) >> 7);
            mixed |= static_cast<std::uint32_t>(left + (((right - left) * fu) >> 7)) << shift;
        }
        out[i] = mixed;
    }
}

// Mixes the samples into dst a chunk at a time through the row loop mix.
template <typename Span>
void MixInside(const Texels& t, Walk walk, int n, std::uint32_t* dst, Tint tint, Span span) {
    std::uint32_t samples[kChunk];
    for (int i = 0; i < n; i += kChunk) {
        int count = std::min(kChunk, n - i);
        plain::SampleInside(t, walk, count, samples);
        span(dst + i, samples, count, tint);
        walk.u += count * walk.du;
        walk.v += count * walk.dv;
    }
}

void BlendInside(const Texels& t, Walk walk, int n, std::uint32_t* dst, Tint tint) {
    MixInside(t, walk, n, dst, tint, plain::BlendSpan);
}

void AddInside(const Texels& t, Walk walk, int n, std::uint32_t* dst, Tint tint) {
    MixInside(t, walk, n, dst, tint, plain::AddSpan);
}

}  // namespace plain

#if defined(__SSE2__)
void SampleInside(const Texels& t, Walk walk, int n, std::uint32_t* out) {
    EachPair(t, walk, n, [&](__m128i s, int i, int count) {
        // Samples keep their alpha: stored whole, not through StoreFew.
        s = _mm_packus_epi16(s, s);
        if (count == 2)
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), s);
        else
            out[i] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(s));
    });
}

void BlendInside(const Texels& t, Walk walk, int n, std::uint32_t* dst, Tint tint) {
    Wide w(tint);
    bool full = tint.Full();
    EachPair(t, walk, n, [&](__m128i s, int i, int count) {
        __m128i shown = full ? s : w.Mul(s, w.tint);  // its alpha lane: the sample's coverage
        __m128i keep = _mm_sub_epi16(w.full, Wide::AlphaEverywhere(shown));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(keep, w.zero)) == 0xFFFF) {
            w.StoreFew(dst + i, _mm_packus_epi16(shown, shown), count);  // covers what is there
            return;
        }
        __m128i d = _mm_unpacklo_epi8(Wide::LoadFew(dst + i, count), w.zero);
        __m128i mixed = _mm_add_epi16(shown, w.Mul(d, keep));
        w.StoreFew(dst + i, _mm_packus_epi16(mixed, mixed), count);
    });
}

void AddInside(const Texels& t, Walk walk, int n, std::uint32_t* dst, Tint tint) {
    Wide w(tint);
    EachPair(t, walk, n, [&](__m128i s, int i, int count) {
        __m128i shown = w.Mul(s, w.tint);
        w.StoreFew(dst + i, _mm_adds_epu8(Wide::LoadFew(dst + i, count), _mm_packus_epi16(shown, shown)), count);
    });
}
#else
void SampleInside(const Texels& t, Walk walk, int n, std::uint32_t* out) { plain::SampleInside(t, walk, n, out); }
void BlendInside(const Texels& t, Walk walk, int n, std::uint32_t* dst, Tint tint) {
    plain::BlendInside(t, walk, n, dst, tint);
}
void AddInside(const Texels& t, Walk walk, int n, std::uint32_t* dst, Tint tint) { plain::AddInside(t, walk, n, dst, tint); }
#endif

}  // namespace plat::detail
