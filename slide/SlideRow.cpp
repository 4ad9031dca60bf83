// SlideRow and SlideRowPlain: one row of the latitude slide, fast and plain.
//
// With a whole-number row, SampleBilinear's second row weighs 0 and each
// channel is the blend T(c0 x (1 - fx) + c1 x fx) of two neighbours in one row,
// in single precision, truncated. The fast row does exactly that on the stored
// bytes, finds once where the row stops being interior (both neighbours
// inside), ends and turns to background, and writes every pixel once.
#include "slide/SlideRow.h"

#include "slide/FirstColumn.h"

#include <algorithm>

namespace orvane {
namespace {

inline float SourceX(int k, double ratio) { return static_cast<float>(k / ratio); }

// Channel by channel, in the stored byte order: the order does not matter,
// the channels never mix.
inline std::uint32_t Blend(std::uint32_t p0, std::uint32_t p1, float fx) {
    const float w0 = 1.0f - fx;
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float c0 = static_cast<float>((p0 >> shift) & 0xFF);
        const float c1 = static_cast<float>((p1 >> shift) & 0xFF);
        result |= (static_cast<std::uint32_t>(static_cast<int>(c0 * w0 + c1 * fx)) & 0xFF) << shift;
    }
    return result;
}

// Any column, with every rule of the sampler: what lies outside [0, W] is
// background, exactly W (or not a number) gives 0, the last column blends with 0.
inline std::uint32_t SlidePixel(const std::uint32_t* in, int inWidth, float inWidthF, float sx) {
    if (sx < 0 || sx > inWidthF) return kSlideBackground;
    if (!(sx < inWidthF)) return 0;
    const int x0 = static_cast<int>(sx);
    const std::uint32_t p1 = x0 + 1 < inWidth ? in[x0 + 1] : 0;
    return Blend(in[x0], p1, sx - static_cast<float>(x0));
}

}  // namespace

void SlideRow(const std::uint32_t* in, int inWidth, double ratio, std::uint32_t* out, int outWidth) {
    SlideRowColumns(in, inWidth, ratio, out, outWidth, 0, outWidth);
}

void SlideRowColumns(const std::uint32_t* in, int inWidth, double ratio, std::uint32_t* out, int outWidth, int begin,
                     int end) {
    const float inWidthF = static_cast<float>(inWidth);
    if (!(ratio > 0)) {
        // Not a ratio the slide makes: no ordering to lean on, pixel by pixel.
        for (int k = begin; k < end; ++k) out[k] = SlidePixel(in, inWidth, inWidthF, SourceX(k, ratio));
        return;
    }
    // k / ratio only grows with k, and so does its rounding to single precision.
    const int interiorEnd = detail::FirstColumn(outWidth, [&](int k) {
        const float sx = SourceX(k, ratio);
        return !(sx < inWidthF && static_cast<int>(sx) + 1 < inWidth);
    });
    const int sampledEnd = detail::FirstColumn(outWidth, [&](int k) { return SourceX(k, ratio) > inWidthF; });

    // The wide kernel's reciprocal stays a normal number, and so do its products.
    const bool wide = detail::WideKernelAvailable() && ratio > 1e-6 && ratio < 1e6;
    const int interiorStop = std::max(begin, std::min(end, interiorEnd));
    int k = wide ? detail::SlideInteriorWide(in, inWidth, ratio, out, begin, interiorStop) : begin;
    for (; k < interiorStop; ++k) {
        const float sx = SourceX(k, ratio);
        const int x0 = static_cast<int>(sx);
        out[k] = Blend(in[x0], in[x0 + 1], sx - static_cast<float>(x0));
    }
    const int sampledStop = std::max(k, std::min(end, sampledEnd));
    for (; k < sampledStop; ++k) out[k] = SlidePixel(in, inWidth, inWidthF, SourceX(k, ratio));
    FillBackground(out + k, end - k);
}

void FillBackground(std::uint32_t* out, int count) {
    const int k = detail::WideKernelAvailable() ? detail::FillWide(out, count, kSlideBackground) : 0;
    std::fill(out + k, out + count, kSlideBackground);
}

void SlideRowPlain(const VideoBuffer& input, int row, double ratio, VideoBuffer& output) {
    const float inputWidth = static_cast<float>(input.m_width);
    const float y = static_cast<float>(row);
    for (int k = 0; k < output.m_width; ++k) {
        const float sx = static_cast<float>(k / ratio);
        if (sx < 0 || sx > inputWidth) continue;
        output.SetPixel(k, row, input.SampleBilinear(sx, y));
    }
}

}  // namespace orvane
