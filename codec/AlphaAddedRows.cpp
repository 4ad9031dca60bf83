// AlphaAddedRows: each band read in place into the caller's rows, whose
// pixels are wider, then spread out from the row's end towards its start, so
// that no sample is overwritten before it is moved. The band is read a few
// rows at a time and each piece spread while the reader's bytes are still in
// the cache: the reader is the job's slowest stage.
#include "codec/AlphaAddedRows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace orvane::codec {
namespace {

// Bytes of rows read and spread at a time: within a core's second-level cache.
constexpr std::size_t kPieceBytes = std::size_t(256) << 10;

template <typename Sample, int kChannels>
void SpreadWithAlpha(unsigned char* row, int width, Sample opaque) {
    for (int x = width - 1; x >= 0; --x) {
        Sample pixel[kChannels + 1];
        std::memcpy(pixel, row + static_cast<std::size_t>(x) * kChannels * sizeof(Sample), kChannels * sizeof(Sample));
        pixel[kChannels] = opaque;
        std::memcpy(row + static_cast<std::size_t>(x) * sizeof pixel, pixel, sizeof pixel);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// 8-bit RGB spread 16 pixels at a time with SSSE3, from the end: a group's 48
// bytes are all loaded before its 64 are stored, and those lie at or past
// where the group was, clear of the pixels before it. Gives the pixels at the
// row's start left to do.
__attribute__((target("ssse3"))) int SpreadRgbWide(unsigned char* row, int width) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int x = width;
    for (; x >= 16; x -= 16) {
        const unsigned char* from = row + static_cast<std::size_t>(x - 16) * 3;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
        // Four pixels each, from bytes 0, 12, 24 and 36 of the group.
        const __m128i quarters[4] = {a, _mm_alignr_epi8(b, a, 12), _mm_alignr_epi8(c, b, 8), _mm_srli_si128(c, 4)};
        unsigned char* to = row + static_cast<std::size_t>(x - 16) * 4;
        for (int q = 3; q >= 0; --q)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + q * 16),
                             _mm_or_si128(_mm_shuffle_epi8(quarters[q], spread), opaque));
    }
    return x;
}

bool SpreadsWide() {
    static const bool available = __builtin_cpu_supports("ssse3");
    return available;
}
#else
int SpreadRgbWide(unsigned char*, int width) { return width; }
bool SpreadsWide() { return false; }
#endif

// Any other count of bands, the same way a sample at a time.
template <typename Sample>
void SpreadBandsWithAlpha(unsigned char* row, int width, int channels, Sample opaque) {
    const std::size_t bands = static_cast<std::size_t>(channels);
    for (std::size_t x = static_cast<std::size_t>(width); x-- > 0;) {
        unsigned char* to = row + x * (bands + 1) * sizeof(Sample);
        std::memmove(to, row + x * bands * sizeof(Sample), bands * sizeof(Sample));
        std::memcpy(to + bands * sizeof(Sample), &opaque, sizeof opaque);
    }
}

template <typename Sample>
void SpreadWithAlpha(unsigned char* row, int width, int channels, Sample opaque) {
    if (channels != 1 && channels != 3) {
        SpreadBandsWithAlpha<Sample>(row, width, channels, opaque);
        return;
    }
    if (channels == 1) {
        SpreadWithAlpha<Sample, 1>(row, width, opaque);
        return;
    }
    if constexpr (sizeof(Sample) == 1)
        if (SpreadsWide()) width = SpreadRgbWide(row, width);
    SpreadWithAlpha<Sample, 3>(row, width, opaque);
}

class AlphaAdded final : public SampleRows {
public:
    explicit AlphaAdded(std::unique_ptr<SampleRows> rows) : m_rows(std::move(rows)) {}
    int Width() const override { return m_rows->Width(); }
    int Height() const override { return m_rows->Height(); }
    SampleFormat Format() const override {
        const SampleFormat inner = m_rows->Format();
        return SampleFormat::Bands(inner.colours, inner.channels + 1, inner.channels, inner.type);
    }
    RowsStatus Read(void* rows, std::ptrdiff_t strideBytes, int count) override {
        // Nothing to spread: the reader says what it makes of the count.
        if (count <= 0) return m_rows->Read(rows, strideBytes, count);
        const std::size_t rowBytes = std::max<std::size_t>(1, Format().RowBytes(Width()));
        const int piece =
            static_cast<int>(std::max<std::size_t>(1, std::min<std::size_t>(count, kPieceBytes / rowBytes)));
        for (int done = 0; done < count; done += piece) {
            const int n = std::min(piece, count - done);
            unsigned char* first = static_cast<unsigned char*>(rows) + done * strideBytes;
            const RowsStatus status = m_rows->Read(first, strideBytes, n);
            if (status.problem != RowsProblem::None) return status;
            Spread(first, strideBytes, n);
        }
        return {};
    }

private:
    void Spread(unsigned char* rows, std::ptrdiff_t strideBytes, int count) const {
        const SampleFormat inner = m_rows->Format();
        for (int i = 0; i < count; ++i) {
            unsigned char* row = rows + i * strideBytes;
            switch (inner.type) {
                case SampleType::U8: SpreadWithAlpha<std::uint8_t>(row, Width(), inner.channels, 0xFF); break;
                case SampleType::U16: SpreadWithAlpha<std::uint16_t>(row, Width(), inner.channels, 0xFFFF); break;
                case SampleType::U32: SpreadWithAlpha<std::uint32_t>(row, Width(), inner.channels, 0xFFFFFFFFu); break;
                case SampleType::I16:
                case SampleType::F32:
                case SampleType::I32:
                case SampleType::F64: break;  // only unsigned samples gain alpha
            }
        }
    }

    std::unique_ptr<SampleRows> m_rows;
};

}  // namespace

std::unique_ptr<SampleRows> AlphaAddedRows(std::unique_ptr<SampleRows> rows) {
    if (rows->AddOpaqueAlpha()) return rows;
    return std::make_unique<AlphaAdded>(std::move(rows));
}

}  // namespace orvane::codec
