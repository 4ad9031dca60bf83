// The interior of a grey sample row, 16 output pixels at a time with AVX-512,
// for processors that have it (chosen at run time).
//
// Each lane does what the portable row does, in the same order and precision:
// the position k / ratio in double rounded to single (the product with the
// reciprocal, divided after all where a halfway point between singles lies
// near), x0 and f from it, the blend v0 x (1 - f) + v1 x f in double, nothing
// fused (-ffp-contract=off holds here too), then the same rounding, clamping
// or conversion to single. One gather fetches both neighbours of a lane.
#include "slide/SlideSamplesWide.h"

#include "slide/SlideRow.h"

#include <limits>

#if defined(__x86_64__) && defined(__GNUC__)
#include "slide/WideKernel.h"

namespace orvane::detail {
namespace {

// Positions of the 16 columns from kLow[0]: two halves of 8 singles.
struct Positions {
    __m256 low, high;
};
ORVANE_WIDE inline Positions SourceX(__m512d kLow, __m512d reciprocal, __m512d ratio) {
    const __m512d kHigh = _mm512_add_pd(kLow, _mm512_set1_pd(8));
    __m512d qLow = _mm512_mul_pd(kLow, reciprocal);
    __m512d qHigh = _mm512_mul_pd(kHigh, reciprocal);
    if (NearSingleHalfway(qLow) || NearSingleHalfway(qHigh)) {
        qLow = _mm512_div_pd(kLow, ratio);
        qHigh = _mm512_div_pd(kHigh, ratio);
    }
    return {_mm512_cvtpd_ps(qLow), _mm512_cvtpd_ps(qHigh)};
}

// The weights of 8 lanes: w1 = f, w0 = 1 - f in double, and x0.
struct Weights {
    __m256i x0;
    __m512d w0, w1;
};
ORVANE_WIDE inline Weights WeightsOf(__m256 sx) {
    const __m256i x0 = _mm256_cvttps_epi32(sx);
    const __m512d w1 = _mm512_cvtps_pd(_mm256_sub_ps(sx, _mm256_cvtepi32_ps(x0)));
    return {x0, _mm512_sub_pd(_mm512_set1_pd(1.0), w1), w1};
}

// Just below one half, as the portable row adds it before truncating.
constexpr double kJustBelowHalf = 0.49999999999999994;

// 8 lanes of a 16-bit row: a 32-bit gather at x0 holds in[x0] and in[x0 + 1],
// both inside the row; the blend rounded half away from 0 and clamped.
ORVANE_WIDE inline __m256i Blend16(const std::uint16_t* in, bool isSigned, __m256 sx) {
    const Weights w = WeightsOf(sx);
    const __m256i pair = _mm256_i32gather_epi32(reinterpret_cast<const int*>(in), w.x0, 2);
    __m512d v0, v1, low, high;
    if (isSigned) {
        v0 = _mm512_cvtepi32_pd(_mm256_srai_epi32(_mm256_slli_epi32(pair, 16), 16));
        v1 = _mm512_cvtepi32_pd(_mm256_srai_epi32(pair, 16));
        low = _mm512_set1_pd(std::numeric_limits<std::int16_t>::lowest());
        high = _mm512_set1_pd(std::numeric_limits<std::int16_t>::max());
    } else {
        v0 = _mm512_cvtepi32_pd(_mm256_and_si256(pair, _mm256_set1_epi32(0xFFFF)));
        v1 = _mm512_cvtepi32_pd(_mm256_srli_epi32(pair, 16));
        low = _mm512_setzero_pd();
        high = _mm512_set1_pd(std::numeric_limits<std::uint16_t>::max());
    }
    const __m512d value = _mm512_add_pd(_mm512_mul_pd(v0, w.w0), _mm512_mul_pd(v1, w.w1));
    const __m512d clamped = _mm512_min_pd(_mm512_max_pd(value, low), high);
    const __mmask8 negative = _mm512_cmp_pd_mask(clamped, _mm512_setzero_pd(), _CMP_LT_OQ);
    const __m512d half =
        _mm512_mask_blend_pd(negative, _mm512_set1_pd(kJustBelowHalf), _mm512_set1_pd(-kJustBelowHalf));
    return _mm512_cvttpd_epi32(_mm512_add_pd(clamped, half));
}

// 8 lanes of a float row: a 64-bit gather at x0 holds in[x0] and in[x0 + 1].
// Where f is 0 the first value stands alone; a NaN comes out as the one quiet NaN.
ORVANE_WIDE inline __m256 BlendFloat(const float* in, __m256 sx) {
    const Weights w = WeightsOf(sx);
    const __m512i pair = _mm512_i32gather_epi64(w.x0, reinterpret_cast<const long long*>(in), 4);
    const __m512d v0 = _mm512_cvtps_pd(_mm256_castsi256_ps(_mm512_cvtepi64_epi32(pair)));
    const __m512d v1 = _mm512_cvtps_pd(_mm256_castsi256_ps(_mm512_cvtepi64_epi32(_mm512_srli_epi64(pair, 32))));
    const __m512d blended = _mm512_add_pd(_mm512_mul_pd(v0, w.w0), _mm512_mul_pd(v1, w.w1));
    const __mmask8 alone = _mm512_cmp_pd_mask(w.w1, _mm512_setzero_pd(), _CMP_EQ_OQ);
    const __m256 value = _mm512_cvtpd_ps(_mm512_mask_blend_pd(alone, blended, v0));
    const __m256 nan = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FC00000));
    return _mm256_blendv_ps(value, nan, _mm256_cmp_ps(value, value, _CMP_UNORD_Q));
}
}  // namespace

ORVANE_WIDE int SlideGreyWide16(const std::uint16_t* in, bool isSigned, double ratio, std::uint16_t* out, int begin,
                                int end) {
    const __m512d ratioV = _mm512_set1_pd(ratio);
    const __m512d reciprocal = _mm512_set1_pd(1.0 / ratio);
    __m512d kLow = _mm512_add_pd(_mm512_setr_pd(0, 1, 2, 3, 4, 5, 6, 7), _mm512_set1_pd(begin));
    const __m512d sixteen = _mm512_set1_pd(16.0);
    int k = begin;
    for (; k + 16 <= end; k += 16) {
        const Positions sx = SourceX(kLow, reciprocal, ratioV);
        const __m512i both = _mm512_inserti64x4(_mm512_castsi256_si512(Blend16(in, isSigned, sx.low)),
                                                Blend16(in, isSigned, sx.high), 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm512_cvtepi32_epi16(both));
        kLow = _mm512_add_pd(kLow, sixteen);
    }
    return k;
}

ORVANE_WIDE int SlideGreyWideFloat(const float* in, double ratio, float* out, int begin, int end) {
    const __m512d ratioV = _mm512_set1_pd(ratio);
    const __m512d reciprocal = _mm512_set1_pd(1.0 / ratio);
    __m512d kLow = _mm512_add_pd(_mm512_setr_pd(0, 1, 2, 3, 4, 5, 6, 7), _mm512_set1_pd(begin));
    const __m512d sixteen = _mm512_set1_pd(16.0);
    int k = begin;
    for (; k + 16 <= end; k += 16) {
        const Positions sx = SourceX(kLow, reciprocal, ratioV);
        _mm256_storeu_ps(out + k, BlendFloat(in, sx.low));
        _mm256_storeu_ps(out + k + 8, BlendFloat(in, sx.high));
        kLow = _mm512_add_pd(kLow, sixteen);
    }
    return k;
}

}  // namespace orvane::detail

#else

namespace orvane::detail {
int SlideGreyWide16(const std::uint16_t*, bool, double, std::uint16_t*, int begin, int) { return begin; }
int SlideGreyWideFloat(const float*, double, float*, int begin, int) { return begin; }
}  // namespace orvane::detail

#endif
