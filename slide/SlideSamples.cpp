// SlideSampleRow, SlideSampleRowPlain, FillNoPicture and SlideSampleBand: the
// latitude slide over rows of 8-, 16-, 32-bit, signed or float samples.
//
// The plain row works each pixel through one function that reads and writes
// samples by their format at run time. The fast row is written once per
// sample type and channel count: it finds where the row stops being interior
// (both neighbours inside), works that part in blocks with no branch per
// pixel, then the partly covered last pixels one by one, then the fill. Both
// do the same double-precision arithmetic in the same order, so their bytes
// agree; 8-bit samples blend in whole numbers that give the same bytes
// (slide/BlendBytes.h says why) wherever they can. Rows are expected at their
// samples' natural alignment. With a no-data value, the fast row is worked as
// without one, and then the samples made from a void are found again and
// given the fill: the rest keep the bytes of every kernel.
#include "slide/SlideSamples.h"

#include "slide/BlendBytes.h"
#include "slide/FirstColumn.h"
#include "slide/ShareRows.h"
#include "slide/SlideRgba8Wide.h"
#include "slide/SlideRow.h"
#include "slide/SlideSamplesWide.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace orvane {
namespace {

inline float SourceX(int k, double ratio) { return static_cast<float>(k / ratio); }

// Whether `sx` lies on the picture: 0 <= sx < W, compared in double so that a
// width past 2^24 is not rounded first. False for not a number.
inline bool OnPicture(float sx, int inWidth) { return sx >= 0 && static_cast<double>(sx) < inWidth; }

// The least and largest value of each integer type, in double.
inline double Lowest(SampleType type) { return FactsOf(type).lowest; }
inline double Highest(SampleType type) { return FactsOf(type).highest; }

// ---------------------------------------------------------------------------
// The plain row.

double GetSample(SampleType type, const void* row, std::size_t index) {
    return WithSampleType(type, [&](auto zero) -> double { return static_cast<const decltype(zero)*>(row)[index]; });
}

// A value to the type: rounded to nearest, halves away from zero, and clamped
// for integers (not a number, which has neither, gives 0); to single for
// 32-bit float, kept for 64-bit, every NaN as the one quiet NaN: the bits of
// a NaN would otherwise depend on the order in which a compiler takes an
// operation's operands.
void PutSample(SampleType type, void* row, std::size_t index, double value) {
    if (type == SampleType::F32) {
        static_cast<float*>(row)[index] =
            std::isnan(value) ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(value);
        return;
    }
    if (type == SampleType::F64) {
        static_cast<double*>(row)[index] = std::isnan(value) ? std::numeric_limits<double>::quiet_NaN() : value;
        return;
    }
    const double v = std::isnan(value) ? 0.0 : std::round(std::clamp(value, Lowest(type), Highest(type)));
    switch (type) {
        case SampleType::U8: static_cast<std::uint8_t*>(row)[index] = static_cast<std::uint8_t>(v); break;
        case SampleType::U16: static_cast<std::uint16_t*>(row)[index] = static_cast<std::uint16_t>(v); break;
        case SampleType::I16: static_cast<std::int16_t*>(row)[index] = static_cast<std::int16_t>(v); break;
        case SampleType::I32: static_cast<std::int32_t*>(row)[index] = static_cast<std::int32_t>(v); break;
        case SampleType::U32: static_cast<std::uint32_t*>(row)[index] = static_cast<std::uint32_t>(v); break;
        case SampleType::F32:
        case SampleType::F64: break;
    }
}

// The no-data value as a sample of `type` holds it (a float's in single
// precision); none for NaN, which the arithmetic keeps by itself, and for a
// value the type cannot hold, which no sample is.
std::optional<double> HeldNoData(SampleType type, const std::optional<double>& noData) {
    // Asked apart, before the value is read: a value that was never set is
    // then never looked at, not even by a comparison the compiler merges.
    if (!noData.has_value()) return std::nullopt;
    const double value = *noData;
    if (std::isnan(value)) return std::nullopt;
    const SampleTypeFacts& facts = FactsOf(type);
    if (facts.kind == SampleKind::Float) {
        if (std::isfinite(value) && std::fabs(value) > facts.highest) return std::nullopt;
        // As the file's samples hold it: a single-precision one rounded so.
        return facts.bytes == 4 ? static_cast<double>(static_cast<float>(value)) : value;
    }
    if (value != std::floor(value) || value < Lowest(type) || value > Highest(type)) return std::nullopt;
    return value;
}

// Output pixel k, every rule written out in the order the header gives them.
void PlainBlend(SampleFormat format, const void* in, int inWidth, double ratio, void* out, int k, double fill) {
    const SampleType type = format.type;
    const int channels = format.channels;
    const bool alpha = format.HasAlpha();
    const int a = format.alphaBand;
    const std::size_t o = static_cast<std::size_t>(k) * channels;
    const float sx = static_cast<float>(k / ratio);
    if (!(sx >= 0 && static_cast<double>(sx) < inWidth)) {
        for (int c = 0; c < channels; ++c) PutSample(type, out, o + c, alpha ? 0.0 : fill);
        return;
    }
    const int x0 = static_cast<int>(sx);
    const float f = sx - static_cast<float>(x0);
    const std::size_t i0 = static_cast<std::size_t>(x0) * channels;
    const std::size_t i1 = i0 + channels;
    // No weight on the next column: the pixel is the first one's, whatever the next holds.
    if (f == 0) {
        for (int c = 0; c < channels; ++c) PutSample(type, out, o + c, GetSample(type, in, i0 + c));
        return;
    }
    const double w1 = f;
    const double w0 = 1.0 - w1;
    // Past the last column: its samples, and the part of it the picture covers.
    if (x0 + 1 >= inWidth) {
        for (int c = 0; c < channels; ++c)
            if (c != a) PutSample(type, out, o + c, GetSample(type, in, i0 + c));
        if (alpha) PutSample(type, out, o + a, GetSample(type, in, i0 + a) * w0);
        return;
    }
    if (!alpha) {
        for (int c = 0; c < channels; ++c)
            PutSample(type, out, o + c, GetSample(type, in, i0 + c) * w0 + GetSample(type, in, i1 + c) * w1);
        return;
    }
    // Every band but the alpha weighed by it, the data bands as the colours.
    const double a0 = GetSample(type, in, i0 + a);
    const double a1 = GetSample(type, in, i1 + a);
    const double weight = a0 * w0 + a1 * w1;
    for (int c = 0; c < channels; ++c) {
        if (c == a) continue;
        const double c0 = GetSample(type, in, i0 + c);
        const double c1 = GetSample(type, in, i1 + c);
        const double value = weight == 0 || a0 == a1 ? c0 * w0 + c1 * w1 : (c0 * a0 * w0 + c1 * a1 * w1) / weight;
        PutSample(type, out, o + c, value);
    }
    PutSample(type, out, o + a, weight);
}

// Output pixel k blended, and then each of its samples made from a no-data
// sample of its channel (the first column's, or the next one's where it has
// a weight) given the fill; with alpha, so are the colours where there is
// no picture.
void PlainPixel(SampleFormat format, const void* in, int inWidth, double ratio, void* out, int k, double fill,
                const std::optional<double>& noData) {
    PlainBlend(format, in, inWidth, ratio, out, k, fill);
    if (!noData) return;
    const float sx = static_cast<float>(k / ratio);
    const std::size_t o = static_cast<std::size_t>(k) * format.channels;
    if (!(sx >= 0 && static_cast<double>(sx) < inWidth)) {
        // No picture: with alpha, its colours too are the fill.
        if (format.HasAlpha())
            for (int c = 0; c < format.channels; ++c)
                if (c != format.alphaBand) PutSample(format.type, out, o + c, fill);
        return;
    }
    const int x0 = static_cast<int>(sx);
    const bool next = sx - static_cast<float>(x0) != 0 && x0 + 1 < inWidth;
    const std::size_t i0 = static_cast<std::size_t>(x0) * format.channels;
    for (int c = 0; c < format.channels; ++c) {
        const bool made = GetSample(format.type, in, i0 + c) == *noData ||
                          (next && GetSample(format.type, in, i0 + format.channels + c) == *noData);
        if (made) PutSample(format.type, out, o + c, fill);
    }
}

// ---------------------------------------------------------------------------
// The fast row, one instance per sample type and channel count.

// Just below one half: added before truncation it rounds halves away from 0
// for every |value| < 2^52, as std::round does, in a form loops vectorise.
constexpr double kJustBelowHalf = 0.49999999999999994;

template <typename T>
inline T Converted(double value) {
    if constexpr (std::is_floating_point_v<T>) {
        return std::isnan(value) ? std::numeric_limits<T>::quiet_NaN() : static_cast<T>(value);
    } else {
        // Truncated through an integer that holds every value of T: int for
        // the narrow types, as loops vectorise best.
        using Whole = std::conditional_t<(sizeof(T) < sizeof(int)), int, std::int64_t>;
        constexpr double kLowest = std::numeric_limits<T>::lowest();
        constexpr double kHighest = std::numeric_limits<T>::max();
        const double v = std::min(std::max(value, kLowest), kHighest);
        if constexpr (std::is_signed_v<T>)
            return static_cast<T>(static_cast<Whole>(v + (v < 0 ? -kJustBelowHalf : kJustBelowHalf)));
        else
            return static_cast<T>(static_cast<Whole>(v + kJustBelowHalf));
    }
}

// The fill to the type, as PutSample gives it.
template <typename T>
inline T FillSample(double fill) {
    if constexpr (std::is_floating_point_v<T>)
        return Converted<T>(fill);
    else if (std::isnan(fill))
        return T(0);
    else
        return Converted<T>(fill);
}

// The pixel from the two neighbours' samples p[0..C) and p[C..2C) at weight
// f on the second, the first being inside and the second too. For float a
// pixel with f = 0 is the first one's: a NaN or infinity beside it must not
// count. Integers get the same from the arithmetic itself (v x 1 + w x 0 = v,
// and c x a / a = c exactly, the product being exact).
template <typename T, int C, bool alpha>
inline void BlendPixel(const T* p, float f, T* o) {
    const double w1 = f;
    const double w0 = 1.0 - w1;
    constexpr bool keepFirst = std::is_floating_point_v<T>;
    if constexpr (!alpha) {
        for (int c = 0; c < C; ++c) {
            const double v0 = p[c];
            const double v = v0 * w0 + double(p[C + c]) * w1;
            o[c] = Converted<T>(keepFirst && f == 0 ? v0 : v);
        }
    } else {
        constexpr int colours = C - 1;
        const double a0 = p[colours];
        const double a1 = p[C + colours];
        const double weight = a0 * w0 + a1 * w1;
        // Equal alphas (an opaque picture's) cancel: no division.
        const bool even = weight == 0 || a0 == a1;
        for (int c = 0; c < colours; ++c) {
            const double c0 = p[c];
            const double c1 = p[C + c];
            const double v = even ? c0 * w0 + c1 * w1 : (c0 * a0 * w0 + c1 * a1 * w1) / weight;
            o[c] = Converted<T>(keepFirst && f == 0 ? c0 : v);
        }
        o[colours] = Converted<T>(keepFirst && f == 0 ? a0 : weight);
    }
}

// Any output pixel, with every rule (the fast row's edges and odd ratios).
template <typename T, int C, bool alpha>
inline void AnyPixel(const T* in, int inWidth, float sx, T* o, T fill) {
    if (!OnPicture(sx, inWidth)) {
        for (int c = 0; c < C; ++c) o[c] = alpha ? T(0) : fill;
        return;
    }
    const int x0 = static_cast<int>(sx);
    const float f = sx - static_cast<float>(x0);
    const T* p = in + static_cast<std::size_t>(x0) * C;
    if (f == 0) {
        for (int c = 0; c < C; ++c) o[c] = Converted<T>(p[c]);
    } else if (x0 + 1 >= inWidth) {
        for (int c = 0; c < C; ++c) o[c] = Converted<T>(p[c]);
        if constexpr (alpha) o[C - 1] = Converted<T>(double(p[C - 1]) * (1.0 - double(f)));
    } else {
        BlendPixel<T, C, alpha>(p, f, o);
    }
}

// Columns worked together: their positions first, then their pixels.
constexpr int kBlock = 256;

// float(k / ratio) for the n columns from k0. The product k x (1 / ratio) is
// within 3 units in the last place of the quotient, so both round to the same
// single unless a halfway point between two singles lies that close; the 29
// bits a double has below single precision find such a column, and then the
// block is divided after all. Only for ratios whose positions stay normal
// singles (1e-6 < ratio < 1e6), where those bits mean what they say.
void SourceXs(int k0, int n, double ratio, double reciprocal, bool multiply, float* sx) {
    if (multiply) {
        std::uint64_t nearHalfway = 0;
        for (int i = 0; i < n; ++i) {
            const double q = static_cast<double>(k0 + i) * reciprocal;
            sx[i] = static_cast<float>(q);
            std::uint64_t bits;
            std::memcpy(&bits, &q, sizeof bits);
            nearHalfway |= ((bits & 0x1FFFFFFF) - (0x10000000 - 4)) <= 8 ? 1 : 0;
        }
        if (nearHalfway == 0) return;
    }
    for (int i = 0; i < n; ++i) sx[i] = static_cast<float>((k0 + i) / ratio);
}

// Interior columns [begin, end) of a row, `out` being the row's start, in
// blocks: their positions first, then their pixels.
template <typename T, int C, bool alpha>
void BlendInterior(const T* in, double ratio, double reciprocal, bool multiply, T* out, int begin, int end) {
    float sx[kBlock];
    for (int k = begin; k < end;) {
        const int n = std::min(kBlock, end - k);
        SourceXs(k, n, ratio, reciprocal, multiply, sx);
        T* o = out + static_cast<std::size_t>(k) * C;
        for (int i = 0; i < n; ++i) {
            const int x0 = static_cast<int>(sx[i]);
            const float f = sx[i] - static_cast<float>(x0);
            BlendPixel<T, C, alpha>(in + static_cast<std::size_t>(x0) * C, f, o + i * C);
        }
        k += n;
    }
}

// The same for 8-bit samples at positions of 1 or more, in whole numbers
// (slide/BlendBytes.h), RGBA 8 pixels at a time where the processor allows;
// a pixel that needs the division keeps the double-precision blend.
template <int C, bool alpha>
void BlendInteriorBytes(const std::uint8_t* in, int inWidth, double ratio, double reciprocal, bool multiply,
                        std::uint8_t* out, int begin, int end) {
    const bool wide = C == 4 && alpha && multiply && detail::Avx2KernelAvailable();
    float sx[kBlock];
    for (int k = begin; k < end;) {
        if (wide) k = detail::SlideRgba8Wide(in, inWidth, ratio, out, k, end);
        // What the wide kernel left: one group of 8, or the row's last pixels.
        const int n = std::min(wide ? 8 : kBlock, end - k);
        SourceXs(k, n, ratio, reciprocal, multiply, sx);
        std::uint8_t* o = out + static_cast<std::size_t>(k) * C;
        for (int i = 0; i < n; ++i) {
            const int x0 = static_cast<int>(sx[i]);
            const float f = sx[i] - static_cast<float>(x0);
            const std::uint8_t* p = in + static_cast<std::size_t>(x0) * C;
            if (!detail::BlendBytes<C, alpha>(p, detail::ByteWeight(f), o + i * C))
                BlendPixel<std::uint8_t, C, alpha>(p, f, o + i * C);
        }
        k += n;
    }
}

// Columns [begin, end) of a row of outWidth pixels of C bands, the last one
// alpha when `alpha`; `out` is the row's start.
template <typename T, int C, bool alpha>
void SlideColumns(const T* in, int inWidth, double ratio, T* out, int outWidth, int begin, int end, double fillValue) {
    const T fill = FillSample<T>(fillValue);
    if (!(ratio > 0) || !std::isfinite(ratio)) {
        // Not a ratio the slide makes: no ordering to lean on, pixel by pixel.
        for (int k = begin; k < end; ++k)
            AnyPixel<T, C, alpha>(in, inWidth, SourceX(k, ratio), out + static_cast<std::size_t>(k) * C, fill);
        return;
    }
    // k / ratio only grows with k, and so does its rounding to single precision.
    const int interiorEnd = detail::FirstColumn(outWidth, [&](int k) {
        const float sx = SourceX(k, ratio);
        return !(OnPicture(sx, inWidth) && static_cast<int>(sx) + 1 < inWidth);
    });
    const int sampledEnd = detail::FirstColumn(outWidth, [&](int k) { return !OnPicture(SourceX(k, ratio), inWidth); });

    const bool multiply = ratio > 1e-6 && ratio < 1e6;
    const double reciprocal = 1.0 / ratio;
    int k = begin;
    const int interiorStop = std::max(begin, std::min(end, interiorEnd));
    if (multiply && k < interiorStop && detail::WideKernelAvailable()) {
        if constexpr (C == 1 && (std::is_same_v<T, std::uint16_t> || std::is_same_v<T, std::int16_t>))
            k = detail::SlideGreyWide16(reinterpret_cast<const std::uint16_t*>(in), std::is_signed_v<T>, ratio,
                                        reinterpret_cast<std::uint16_t*>(out), k, interiorStop);
        else if constexpr (C == 1 && std::is_same_v<T, float>)
            k = detail::SlideGreyWideFloat(in, ratio, out, k, interiorStop);
    }
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        // Whole numbers from the first position of 1 or more on.
        const int wholeFrom = detail::FirstColumn(outWidth, [&](int c) { return SourceX(c, ratio) >= 1; });
        const int wholeStart = std::clamp(wholeFrom, k, interiorStop);
        BlendInterior<T, C, alpha>(in, ratio, reciprocal, multiply, out, k, wholeStart);
        BlendInteriorBytes<C, alpha>(in, inWidth, ratio, reciprocal, multiply, out, wholeStart, interiorStop);
    } else {
        BlendInterior<T, C, alpha>(in, ratio, reciprocal, multiply, out, k, interiorStop);
    }
    k = interiorStop;
    const int sampledStop = std::max(k, std::min(end, sampledEnd));
    for (; k < sampledStop; ++k)
        AnyPixel<T, C, alpha>(in, inWidth, SourceX(k, ratio), out + static_cast<std::size_t>(k) * C, fill);
    if (k < end) {
        if constexpr (alpha)
            std::fill(out + static_cast<std::size_t>(k) * C, out + static_cast<std::size_t>(end) * C, T(0));
        else
            std::fill(out + static_cast<std::size_t>(k) * C, out + static_cast<std::size_t>(end) * C, fill);
    }
}

// Columns [begin, end) of a row already slid, `out` being the row's start:
// each sample made from a no-data sample of its channel (x0's, or x0 + 1's
// where f is not 0 and it lies inside) given the fill, and with alpha the
// colours and data bands where there is no picture (its alpha, band `a`,
// stays 0; -1 for none). A row without alpha that holds no void is left as
// it is.
template <typename T>
void MarkVoids(const T* in, int inWidth, double ratio, T* out, int begin, int end, int C, int a, double noDataValue,
               double fillValue) {
    const bool alpha = a >= 0;
    const T noData = static_cast<T>(noDataValue);
    const T* rowEnd = in + static_cast<std::size_t>(inWidth) * C;
    const bool voids = std::find(in, rowEnd, noData) != rowEnd;
    if (!voids && !alpha) return;
    const T fill = FillSample<T>(fillValue);
    for (int k = begin; k < end; ++k) {
        const float sx = SourceX(k, ratio);
        if (!OnPicture(sx, inWidth)) {
            if (alpha)
                for (int c = 0; c < C; ++c)
                    if (c != a) out[static_cast<std::size_t>(k) * C + c] = fill;
            continue;  // without alpha, the fill already
        }
        if (!voids) continue;
        const int x0 = static_cast<int>(sx);
        const bool next = sx - static_cast<float>(x0) != 0 && x0 + 1 < inWidth;
        const T* p = in + static_cast<std::size_t>(x0) * C;
        T* o = out + static_cast<std::size_t>(k) * C;
        for (int c = 0; c < C; ++c)
            if (p[c] == noData || (next && p[C + c] == noData)) o[c] = fill;
    }
}

// The pixel of any bands from its two neighbours' samples p[0..C) and
// p[C..2C) at weight f on the second, both inside, alpha band `a` (-1 for
// none): BlendPixel's rules with the bands counted as it runs.
template <typename T>
inline void BlendBands(const T* p, float f, T* o, int C, int a) {
    const double w1 = f;
    const double w0 = 1.0 - w1;
    constexpr bool keepFirst = std::is_same_v<T, float>;
    if (a < 0) {
        for (int c = 0; c < C; ++c) {
            const double v0 = p[c];
            const double v = v0 * w0 + double(p[C + c]) * w1;
            o[c] = Converted<T>(keepFirst && f == 0 ? v0 : v);
        }
        return;
    }
    const double a0 = p[a];
    const double a1 = p[C + a];
    const double weight = a0 * w0 + a1 * w1;
    const bool even = weight == 0 || a0 == a1;
    for (int c = 0; c < C; ++c) {
        if (c == a) continue;
        const double c0 = p[c];
        const double c1 = p[C + c];
        const double v = even ? c0 * w0 + c1 * w1 : (c0 * a0 * w0 + c1 * a1 * w1) / weight;
        o[c] = Converted<T>(keepFirst && f == 0 ? c0 : v);
    }
    o[a] = Converted<T>(keepFirst && f == 0 ? a0 : weight);
}

// Columns [begin, end) of a row of pixels of any bands (data bands, alpha
// anywhere past the colours), a block of positions at a time and then each
// pixel by AnyPixel's rules; `out` is the row's start.
template <typename T>
void SlideBandColumns(const T* in, int inWidth, double ratio, T* out, int begin, int end, int C, int a,
                      double fillValue) {
    const T fill = FillSample<T>(fillValue);
    const bool usual = ratio > 0 && std::isfinite(ratio);
    const bool multiply = usual && ratio > 1e-6 && ratio < 1e6;
    const double reciprocal = 1.0 / ratio;
    float sx[kBlock];
    for (int k = begin; k < end;) {
        const int n = std::min(kBlock, end - k);
        if (usual)
            SourceXs(k, n, ratio, reciprocal, multiply, sx);
        else
            for (int i = 0; i < n; ++i) sx[i] = SourceX(k + i, ratio);
        for (int i = 0; i < n; ++i) {
            T* o = out + static_cast<std::size_t>(k + i) * C;
            if (!OnPicture(sx[i], inWidth)) {
                for (int c = 0; c < C; ++c) o[c] = a >= 0 ? T(0) : fill;
                continue;
            }
            const int x0 = static_cast<int>(sx[i]);
            const float f = sx[i] - static_cast<float>(x0);
            const T* p = in + static_cast<std::size_t>(x0) * C;
            if (f == 0) {
                for (int c = 0; c < C; ++c) o[c] = Converted<T>(p[c]);
            } else if (x0 + 1 >= inWidth) {
                for (int c = 0; c < C; ++c) o[c] = Converted<T>(p[c]);
                if (a >= 0) o[a] = Converted<T>(double(p[a]) * (1.0 - double(f)));
            } else {
                BlendBands<T>(p, f, o, C, a);
            }
        }
        k += n;
    }
}

// SlideColumns for 2 to 8 bands, the last alpha when `alpha`: false, nothing
// done, for other counts.
template <typename T, bool alpha>
bool SlideFixedBands(int channels, const T* in, int inWidth, double ratio, T* out, int outWidth, int begin, int end,
                     double fill) {
    switch (channels) {
        case 2: SlideColumns<T, 2, alpha>(in, inWidth, ratio, out, outWidth, begin, end, fill); return true;
        case 3: SlideColumns<T, 3, alpha>(in, inWidth, ratio, out, outWidth, begin, end, fill); return true;
        case 4: SlideColumns<T, 4, alpha>(in, inWidth, ratio, out, outWidth, begin, end, fill); return true;
        case 5: SlideColumns<T, 5, alpha>(in, inWidth, ratio, out, outWidth, begin, end, fill); return true;
        case 6: SlideColumns<T, 6, alpha>(in, inWidth, ratio, out, outWidth, begin, end, fill); return true;
        case 7: SlideColumns<T, 7, alpha>(in, inWidth, ratio, out, outWidth, begin, end, fill); return true;
        case 8: SlideColumns<T, 8, alpha>(in, inWidth, ratio, out, outWidth, begin, end, fill); return true;
        default: return false;
    }
}

template <typename T>
void SlideColumnsOf(SampleFormat format, const void* in, int inWidth, double ratio, void* out, int outWidth, int begin,
                    int end, double fill, const std::optional<double>& noData) {
    const T* i = static_cast<const T*>(in);
    T* o = static_cast<T*>(out);
    const int channels = format.channels;
    if (format.ColourOnly()) {
        switch (channels) {
            case 1: SlideColumns<T, 1, false>(i, inWidth, ratio, o, outWidth, begin, end, fill); break;
            case 2: SlideColumns<T, 2, true>(i, inWidth, ratio, o, outWidth, begin, end, fill); break;
            case 3: SlideColumns<T, 3, false>(i, inWidth, ratio, o, outWidth, begin, end, fill); break;
            case 4: SlideColumns<T, 4, true>(i, inWidth, ratio, o, outWidth, begin, end, fill); break;
            default: return;
        }
    } else if (!(format.alphaBand < 0 &&
                 SlideFixedBands<T, false>(channels, i, inWidth, ratio, o, outWidth, begin, end, fill)) &&
               !(format.alphaBand == channels - 1 &&
                 SlideFixedBands<T, true>(channels, i, inWidth, ratio, o, outWidth, begin, end, fill))) {
        // Up to 8 bands with no alpha or with alpha last (RGB and near
        // infrared, RGB + data + alpha) have rows of their own above; the
        // rest the bands counted as they run.
        SlideBandColumns<T>(i, inWidth, ratio, o, begin, end, channels, format.alphaBand, fill);
    }
    if (noData) MarkVoids<T>(i, inWidth, ratio, o, begin, end, channels, format.alphaBand, *noData, fill);
}

// Columns [begin, end) of a row, whichever the format; `noData` as the type holds it.
void SlideColumnsAny(SampleFormat format, const void* in, int inWidth, double ratio, void* out, int outWidth, int begin,
                     int end, double fill, const std::optional<double>& noData) {
    WithSampleType(format.type, [&](auto zero) {
        SlideColumnsOf<decltype(zero)>(format, in, inWidth, ratio, out, outWidth, begin, end, fill, noData);
    });
}

// `coloured`: a picture with alpha and a no-data value, whose colours get
// the fill where its alpha is 0.
template <typename T>
void FillColumns(SampleFormat format, void* out, int begin, int end, double fillValue, bool coloured) {
    const T fill = format.HasAlpha() ? T(0) : FillSample<T>(fillValue);
    T* o = static_cast<T*>(out);
    std::fill(o + static_cast<std::size_t>(begin) * format.channels,
              o + static_cast<std::size_t>(end) * format.channels, fill);
    if (!coloured || !format.HasAlpha()) return;
    const T colour = FillSample<T>(fillValue);
    for (int k = begin; k < end; ++k)
        for (int c = 0; c < format.channels; ++c)
            if (c != format.alphaBand) o[static_cast<std::size_t>(k) * format.channels + c] = colour;
}

void FillColumnsAny(SampleFormat format, void* out, int begin, int end, double fill,
                    const std::optional<double>& noData) {
    const bool coloured = noData.has_value();
    WithSampleType(format.type,
                   [&](auto zero) { FillColumns<decltype(zero)>(format, out, begin, end, fill, coloured); });
}

// Bands the slide takes: the colours first, at most one alpha past them.
bool Valid(SampleFormat format) {
    if (format.ColourOnly()) return format.channels >= 1 && format.channels <= 4;
    return format.channels >= 1 && format.channels <= kMostBands && format.alphaBand < format.channels &&
           (format.alphaBand < 0 || format.alphaBand >= format.colours) && format.colours >= 1 &&
           format.colours <= format.channels;
}

}  // namespace

void SlideSampleRowPlain(SampleFormat format, const void* in, int inWidth, double ratio, void* out, int outWidth,
                         double fill, std::optional<double> noData) {
    if (!Valid(format)) return;
    const std::optional<double> held = HeldNoData(format.type, noData);
    for (int k = 0; k < outWidth; ++k) PlainPixel(format, in, inWidth, ratio, out, k, fill, held);
}

void SlideSampleRow(SampleFormat format, const void* in, int inWidth, double ratio, void* out, int outWidth,
                    double fill, std::optional<double> noData) {
    if (!Valid(format) || outWidth <= 0) return;
    SlideColumnsAny(format, in, inWidth, ratio, out, outWidth, 0, outWidth, fill, HeldNoData(format.type, noData));
}

void FillNoPicture(SampleFormat format, void* out, int outWidth, double fill, std::optional<double> noData) {
    if (!Valid(format) || outWidth <= 0) return;
    FillColumnsAny(format, out, 0, outWidth, fill, HeldNoData(format.type, noData));
}

void SlideSampleBand(const SlidePlan& plan, SampleFormat format, int height, int firstFromTop, int count,
                     const void* in, std::ptrdiff_t inStrideBytes, int inWidth, void* out,
                     std::ptrdiff_t outStrideBytes, int outWidth, double fill, WorkerPool& pool,
                     std::optional<double> noData) {
    if (!Valid(format)) return;
    const std::optional<double> held = HeldNoData(format.type, noData);
    const auto* inBytes = static_cast<const std::uint8_t*>(in);
    auto* outBytes = static_cast<std::uint8_t*>(out);
    // Columns [begin, end) of band row i: the plan's row counts from the bottom.
    auto piece = [&](int i, int begin, int end) {
        const int row = height - 1 - (firstFromTop + i);
        const void* from = inBytes + i * inStrideBytes;
        void* to = outBytes + i * outStrideBytes;
        if (!plan.Usable(row))
            FillColumnsAny(format, to, begin, end, fill, held);
        else
            SlideColumnsAny(format, from, inWidth, plan.Ratio(row), to, outWidth, begin, end, fill, held);
    };
    ShareRowPieces(count, outWidth, pool, piece);
}

}  // namespace orvane
