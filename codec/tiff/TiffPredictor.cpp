// TIFF's horizontal and floating-point predictors over one row.
#include "codec/tiff/TiffPredictor.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace orvane::codec {

namespace {
constexpr bool kBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;

template <typename Sample>
void Horizontal(const std::uint8_t* row, std::size_t samples, std::size_t channels, std::uint8_t* out) {
    constexpr std::size_t kBytes = sizeof(Sample);
    // The first pixel is less nothing.
    std::memcpy(out, row, std::min(samples, channels) * kBytes);
    for (std::size_t i = channels; i < samples; ++i) {
        Sample sample, left;
        std::memcpy(&sample, row + i * kBytes, kBytes);
        std::memcpy(&left, row + (i - channels) * kBytes, kBytes);
        const auto difference = static_cast<Sample>(sample - left);
        std::memcpy(out + i * kBytes, &difference, kBytes);
    }
}

// Each width its own function, out of line: inlined into PredictTiffRow
// beside the other width, the 32-bit one ran 6% slower end to end.
template <std::size_t kBytes>
[[gnu::noinline]] void FloatingPoint(const std::uint8_t* row, std::size_t samples, std::size_t channels,
                                     std::uint8_t* out) {
    // Plane p holds byte p of each sample counted from the most significant.
    for (std::size_t p = 0; p < kBytes; ++p) {
        const std::uint8_t* from = row + (kBigEndian ? p : kBytes - 1 - p);
        std::uint8_t* plane = out + p * samples;
        for (std::size_t i = 0; i < samples; ++i) plane[i] = from[i * kBytes];
    }
    // From the end, so that each byte is less the one before it as it was.
    for (std::size_t i = samples * kBytes; i-- > channels;)
        out[i] = static_cast<std::uint8_t>(out[i] - out[i - channels]);
}
}  // namespace

void PredictTiffRow(SampleFormat format, const std::uint8_t* row, int width, std::uint8_t* out) {
    const auto channels = static_cast<std::size_t>(format.channels);
    const std::size_t samples = static_cast<std::size_t>(width) * channels;
    switch (format.type) {
        case SampleType::U8: Horizontal<std::uint8_t>(row, samples, channels, out); break;
        case SampleType::U16:
        case SampleType::I16: Horizontal<std::uint16_t>(row, samples, channels, out); break;
        case SampleType::I32:
        case SampleType::U32: Horizontal<std::uint32_t>(row, samples, channels, out); break;
        case SampleType::F32: FloatingPoint<4>(row, samples, channels, out); break;
        case SampleType::F64: FloatingPoint<8>(row, samples, channels, out); break;
    }
}

}  // namespace orvane::codec
