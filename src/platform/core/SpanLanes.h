// SSE2 lanes shared by the painter's inner loops: pixels widened to 16-bit lanes b, g, r, a,
// two to a register, and x × y / 255 rounded on them.
#pragma once
#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstdint>

#include "platform/core/Tint.h"

namespace plat::detail {

struct Wide {
    __m128i zero = _mm_setzero_si128();
    __m128i round = _mm_set1_epi16(128);
    __m128i full = _mm_set1_epi16(255);
    __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    __m128i tint;

    explicit Wide(Tint t) : tint(_mm_set_epi16(t.a, t.r, t.g, t.b, t.a, t.r, t.g, t.b)) {}

    __m128i Mul(__m128i x, __m128i y) const {
        __m128i p = _mm_add_epi16(_mm_mullo_epi16(x, y), round);
        return _mm_srli_epi16(_mm_add_epi16(p, _mm_srli_epi16(p, 8)), 8);
    }
    static __m128i Load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    void Store(std::uint32_t* p, __m128i x) const {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(x, opaque));
    }
    // One to four pixels, the lanes beyond them 0: straight into the register, as a store
    // of words read back whole would stall.
    static __m128i LoadFew(const std::uint32_t* p, int count) {
        if (count >= 4) return Load(p);
        __m128i x = count >= 2 ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))
                               : _mm_cvtsi32_si128(static_cast<int>(p[0]));
        return count == 3 ? _mm_unpacklo_epi64(x, _mm_cvtsi32_si128(static_cast<int>(p[2]))) : x;
    }
    void StoreFew(std::uint32_t* p, __m128i x, int count) const {
        x = _mm_or_si128(x, opaque);
        if (count >= 4) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), x);
            return;
        }
        if (count >= 2)
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p), x);
        else
            p[0] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(x));
        if (count == 3) p[2] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(x, 8)));
    }
    static __m128i AlphaEverywhere(__m128i x) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    }
};

}  // namespace plat::detail
#endif
