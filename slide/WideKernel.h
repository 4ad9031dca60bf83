// What the AVX-512 row kernels (slide/SlideRowWide.cpp, slide/SlideSamplesWide.cpp)
// share: the target they are compiled for and the test that keeps their
// column positions those of the portable rows. Included only where
// __x86_64__ and GCC or clang are.
#pragma once

#if !defined(__clang__)
// GCC 12 takes the intrinsics' own undefined starting values for uninitialised
// variables (its bug 105593); nothing here reads one.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>

#define ORVANE_WIDE __attribute__((target("avx512f,avx512bw,avx512dq")))

namespace orvane::detail {

// k x (1 / ratio) in place of k / ratio: the product is within 3 units in the
// last place of the quotient the division rounds, so both round to the same
// single-precision value unless a halfway point between two singles lies
// within those units. Those lanes are found by the 29 bits a double has below
// single precision, and the division settles them.
ORVANE_WIDE inline bool NearSingleHalfway(__m512d q) {
    const __m512i below = _mm512_and_si512(_mm512_castpd_si512(q), _mm512_set1_epi64(0x1FFFFFFF));
    const __m512i fromHalfway = _mm512_sub_epi64(below, _mm512_set1_epi64(0x10000000 - 4));
    return _mm512_cmp_epu64_mask(fromHalfway, _mm512_set1_epi64(8), _MM_CMPINT_LE) != 0;
}

}  // namespace orvane::detail
