// The interior of an 8-bit RGBA sample row, 8 output pixels at a time with
// AVX2, for processors that have it (chosen at run time).
//
// Each lane does what the portable row does for a pixel: the position k / ratio
// in double rounded to single (the product with the reciprocal, divided after
// all where a halfway point between singles lies near), then as BlendBytes
// (slide/BlendBytes.h) x0 and f from it, n = f x 2^23, and per channel
// (c0 x 2^23 + (c1 - c0) x n + 2^22) >> 23, which equals
// (c0 (2^23 - n) + c1 n + 2^22) >> 23: the sum lies in 0..2^31, so the 32-bit
// lanes' wrapping on the way changes nothing.
#include "slide/SlideRgba8Wide.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#define ORVANE_AVX2 __attribute__((target("avx2")))

namespace orvane::detail {
namespace {

// One channel, at bit `shift` of each pixel, moved back there.
template <int shift>
ORVANE_AVX2 inline __m256i BlendChannel(__m256i p0, __m256i p1, __m256i n) {
    const __m256i byte = _mm256_set1_epi32(0xFF);
    const __m256i c0 = shift == 24 ? _mm256_srli_epi32(p0, 24) : _mm256_and_si256(_mm256_srli_epi32(p0, shift), byte);
    const __m256i c1 = shift == 24 ? _mm256_srli_epi32(p1, 24) : _mm256_and_si256(_mm256_srli_epi32(p1, shift), byte);
    const __m256i sum = _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(c0, 23), _mm256_set1_epi32(1 << 22)),
                                         _mm256_mullo_epi32(_mm256_sub_epi32(c1, c0), n));
    return _mm256_slli_epi32(_mm256_srli_epi32(sum, 23), shift);
}

// k x (1 / ratio) in place of k / ratio, as the portable row's positions
// take it: the same single unless a halfway point between two singles lies
// within 3 units of the product's last place, which the 29 bits a double has
// below single precision show, and then the quotient itself.
ORVANE_AVX2 inline bool NearSingleHalfway(__m256d q) {
    const __m256i below = _mm256_and_si256(_mm256_castpd_si256(q), _mm256_set1_epi64x(0x1FFFFFFF));
    const __m256i fromHalfway = _mm256_sub_epi64(below, _mm256_set1_epi64x(0x10000000 - 4));
    // 0 <= fromHalfway <= 8; it lies well within a 64-bit lane's sign.
    const __m256i near = _mm256_andnot_si256(_mm256_cmpgt_epi64(_mm256_setzero_si256(), fromHalfway),
                                             _mm256_cmpgt_epi64(_mm256_set1_epi64x(9), fromHalfway));
    return _mm256_movemask_pd(_mm256_castsi256_pd(near)) != 0;
}

// The positions of 4 columns, as singles.
ORVANE_AVX2 inline __m128 SourceX(__m256d k, __m256d reciprocal, __m256d ratio) {
    const __m256d q = _mm256_mul_pd(k, reciprocal);
    return _mm256_cvtpd_ps(NearSingleHalfway(q) ? _mm256_div_pd(k, ratio) : q);
}

}  // namespace

ORVANE_AVX2 int SlideRgba8Wide(const std::uint8_t* in, int inWidth, double ratio, std::uint8_t* out, int begin,
                               int end) {
    const int* words = reinterpret_cast<const int*>(in);
    const __m256d ratioV = _mm256_set1_pd(ratio);
    const __m256d reciprocal = _mm256_set1_pd(1.0 / ratio);
    const __m256d eight = _mm256_set1_pd(8.0);
    __m256d kLow = _mm256_add_pd(_mm256_setr_pd(0, 1, 2, 3), _mm256_set1_pd(begin));
    int k = begin;
    for (; k + 8 <= end; k += 8, kLow = _mm256_add_pd(kLow, eight)) {
        const __m256 position =
            _mm256_insertf128_ps(_mm256_castps128_ps256(SourceX(kLow, reciprocal, ratioV)),
                                 SourceX(_mm256_add_pd(kLow, _mm256_set1_pd(4)), reciprocal, ratioV), 1);
        const __m256i x0 = _mm256_cvttps_epi32(position);
        const __m256 f = _mm256_sub_ps(position, _mm256_cvtepi32_ps(x0));
        const __m256i n = _mm256_cvttps_epi32(_mm256_mul_ps(f, _mm256_set1_ps(8388608.0f)));
        // The 8 columns' neighbours mostly lie within 9 input pixels from the
        // first one: two loads and two permutes then replace two gathers.
        const int first = _mm_cvtsi128_si32(_mm256_castsi256_si128(x0));
        const int last = _mm256_extract_epi32(x0, 7);
        __m256i p0, p1;
        if (last - first < 8 && first + 9 <= inWidth) {
            const __m256i offset = _mm256_sub_epi32(x0, _mm256_set1_epi32(first));
            const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + first));
            const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + first + 1));
            p0 = _mm256_permutevar8x32_epi32(low, offset);
            p1 = _mm256_permutevar8x32_epi32(high, offset);
        } else {
            p0 = _mm256_i32gather_epi32(words, x0, 4);
            p1 = _mm256_i32gather_epi32(words + 1, x0, 4);
        }
        // Alphas that differ where the second one weighs: a division, not here.
        const __m256i sameAlpha = _mm256_cmpeq_epi32(_mm256_srli_epi32(p0, 24), _mm256_srli_epi32(p1, 24));
        const __m256i noWeight = _mm256_cmpeq_epi32(n, _mm256_setzero_si256());
        if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_or_si256(sameAlpha, noWeight))) != 0xFF) break;
        __m256i pixels = BlendChannel<0>(p0, p1, n);
        pixels = _mm256_or_si256(pixels, BlendChannel<8>(p0, p1, n));
        pixels = _mm256_or_si256(pixels, BlendChannel<16>(p0, p1, n));
        pixels = _mm256_or_si256(pixels, BlendChannel<24>(p0, p1, n));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + static_cast<std::size_t>(k) * 4), pixels);
    }
    return k;
}

}  // namespace orvane::detail

#else

namespace orvane::detail {
int SlideRgba8Wide(const std::uint8_t*, int, double, std::uint8_t*, int begin, int) { return begin; }
}  // namespace orvane::detail

#endif
