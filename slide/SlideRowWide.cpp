// The interior of a slide row, 16 output pixels at a time with AVX-512, for
// processors that have it (chosen at run time; elsewhere SlideRow goes on alone).
//
// Each lane does what the scalar row does, in the same order and precision:
// the quotient k / ratio in double, rounded to single; x0 and fx from it; the
// two neighbours; per channel c0 x (1 - fx) + c1 x fx in single precision,
// truncated. Nothing is fused (-ffp-contract=off holds here too). The pixels
// go to memory with streaming stores, as does the background's fill.
#include "slide/SlideRow.h"

#include <atomic>

#if defined(__x86_64__) && defined(__GNUC__)
#include "slide/WideKernel.h"

namespace orvane::detail {
namespace {

ORVANE_WIDE inline __m512 SourceX(__m512d kLow, __m512d kHigh, __m512d reciprocal, __m512d ratio) {
    __m512d qLow = _mm512_mul_pd(kLow, reciprocal);
    __m512d qHigh = _mm512_mul_pd(kHigh, reciprocal);
    if (NearSingleHalfway(qLow) || NearSingleHalfway(qHigh)) {
        qLow = _mm512_div_pd(kLow, ratio);
        qHigh = _mm512_div_pd(kHigh, ratio);
    }
    return _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(qLow)), _mm512_cvtpd_ps(qHigh), 1);
}

// How far ahead of the pixels in use the input row is fetched, in bytes.
constexpr std::uintptr_t kPrefetchAhead = 2048;

// One channel, at bit `shift` of each pixel. Both weights are at most 1 and add
// up to at most 1 plus a rounding, so the truncated sum lies in 0..255 and
// needs no mask.
template <int shift>
ORVANE_WIDE inline __m512i BlendChannel(__m512i p0, __m512i p1, __m512 w0, __m512 fx) {
    const __m512i byte = _mm512_set1_epi32(0xFF);
    const __m512 c0 = _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(p0, shift), byte));
    const __m512 c1 = _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(p1, shift), byte));
    const __m512i value = _mm512_cvttps_epi32(_mm512_add_ps(_mm512_mul_ps(c0, w0), _mm512_mul_ps(c1, fx)));
    return _mm512_slli_epi32(value, shift);
}
}  // namespace

namespace {
std::atomic<bool> wideKernelEnabled{true};
}  // namespace

bool WideKernelAvailable() {
    static const bool available =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq");
    return available && wideKernelEnabled.load(std::memory_order_relaxed);
}

bool Avx2KernelAvailable() {
    static const bool available = __builtin_cpu_supports("avx2");
    return available && wideKernelEnabled.load(std::memory_order_relaxed);
}

void EnableWideKernel(bool enable) { wideKernelEnabled = enable; }

namespace {
// 16 output columns from column kLow[0] on: the quotient, the neighbours and the blend.
ORVANE_WIDE inline __m512i SlideGroup(const std::uint32_t* in, int inWidth, __m512d kLow, __m512d reciprocal,
                                      __m512d ratio) {
    const __m512d kHigh = _mm512_add_pd(kLow, _mm512_set1_pd(8));
    const __m512 sx = SourceX(kLow, kHigh, reciprocal, ratio);
    const __m512i x0 = _mm512_cvttps_epi32(sx);
    const __m512 fx = _mm512_sub_ps(sx, _mm512_cvtepi32_ps(x0));
    const __m512 w0 = _mm512_sub_ps(_mm512_set1_ps(1.0f), fx);
    // The 16 columns' neighbours mostly lie within 32 input pixels from
    // the first one: two loads and two permutes then replace two gathers.
    const int first = _mm_cvtsi128_si32(_mm512_castsi512_si128(x0));
    const int last = _mm_extract_epi32(_mm512_extracti32x4_epi32(x0, 3), 3);
    __m512i p0, p1;
    // The loads depend on the arithmetic above, too late for the
    // processor to fetch the input row ahead by itself.
    _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(in + first) + kPrefetchAhead),
                 _MM_HINT_T0);
    if (last - first < 31 && first + 32 <= inWidth) {
        const __m512i low = _mm512_loadu_si512(in + first);
        const __m512i high = _mm512_loadu_si512(in + first + 16);
        const __m512i offset = _mm512_sub_epi32(x0, _mm512_set1_epi32(first));
        p0 = _mm512_permutex2var_epi32(low, offset, high);
        p1 = _mm512_permutex2var_epi32(low, _mm512_add_epi32(offset, _mm512_set1_epi32(1)), high);
    } else {
        p0 = _mm512_i32gather_epi32(x0, in, 4);
        p1 = _mm512_i32gather_epi32(x0, in + 1, 4);
    }
    __m512i pixels = BlendChannel<0>(p0, p1, w0, fx);
    pixels = _mm512_or_si512(pixels, BlendChannel<8>(p0, p1, w0, fx));
    pixels = _mm512_or_si512(pixels, BlendChannel<16>(p0, p1, w0, fx));
    return _mm512_or_si512(pixels, BlendChannel<24>(p0, p1, w0, fx));
}

// Columns from `out` up to the next 64-byte boundary: streaming stores take
// whole aligned lines.
inline int ColumnsToAlignment(const std::uint32_t* out) {
    return static_cast<int>((64 - reinterpret_cast<std::uintptr_t>(out) % 64) % 64 / 4);
}
}  // namespace

// The output goes to memory with streaming stores, past the caches: a row is
// not read again here, and a map-sized picture would not stay in them anyway;
// ordinary stores would first read each line they fill, doubling the traffic.
// A piece of a row shared among threads streams only the whole lines inside
// it, so no line is streamed by two threads.
ORVANE_WIDE int SlideInteriorWide(const std::uint32_t* in, int inWidth, double ratio, std::uint32_t* out, int begin,
                                  int end) {
    if (end - begin < 16) return begin;
    const __m512d ratioV = _mm512_set1_pd(ratio);
    const __m512d reciprocal = _mm512_set1_pd(1.0 / ratio);
    const __m512d columns = _mm512_setr_pd(0, 1, 2, 3, 4, 5, 6, 7);
    const int head = ColumnsToAlignment(out + begin);
    if (head > 0) {
        // The columns before the boundary, out of the group from column `begin`.
        const __m512i pixels =
            SlideGroup(in, inWidth, _mm512_add_pd(columns, _mm512_set1_pd(begin)), reciprocal, ratioV);
        _mm512_mask_storeu_epi32(out + begin, static_cast<__mmask16>((1u << head) - 1), pixels);
    }
    int k = begin + head;
    __m512d kLow = _mm512_add_pd(columns, _mm512_set1_pd(k));
    const __m512d sixteen = _mm512_set1_pd(16.0);
    for (; k + 16 <= end; k += 16) {
        _mm512_stream_si512(reinterpret_cast<__m512i*>(out + k), SlideGroup(in, inWidth, kLow, reciprocal, ratioV));
        kLow = _mm512_add_pd(kLow, sixteen);
    }
    _mm_sfence();  // the streamed row is in place before anything reads it
    return k;
}

ORVANE_WIDE int FillWide(std::uint32_t* out, int count, std::uint32_t value) {
    if (count < 16) return 0;
    const __m512i pixels = _mm512_set1_epi32(static_cast<int>(value));
    int k = ColumnsToAlignment(out);
    _mm512_mask_storeu_epi32(out, static_cast<__mmask16>((1u << k) - 1), pixels);
    for (; k + 16 <= count; k += 16) _mm512_stream_si512(reinterpret_cast<__m512i*>(out + k), pixels);
    _mm_sfence();
    return k;
}

}  // namespace orvane::detail

#else

namespace orvane::detail {
bool WideKernelAvailable() { return false; }
bool Avx2KernelAvailable() { return false; }
void EnableWideKernel(bool) {}
int SlideInteriorWide(const std::uint32_t*, int, double, std::uint32_t*, int begin, int) { return begin; }
int FillWide(std::uint32_t*, int, std::uint32_t) { return 0; }
}  // namespace orvane::detail

#endif
