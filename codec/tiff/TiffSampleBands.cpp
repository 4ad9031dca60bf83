// TiffSampleBands: each band of the file's rows decoded strip by strip or
// tile by tile (plane by plane when the planes lie apart) and its pixels'
// samples gathered side by side, then min-is-white turned round and
// associated alpha brought back to straight.
#include "codec/tiff/TiffSampleBands.h"

#include "codec/RowFile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <type_traits>

namespace orvane::codec {

namespace {
// An integer colour sample brought back from alpha-premultiplied to straight,
// by the nearest value within the type's range; alpha 0 (or below) leaves
// nothing. The product of two samples fits 64 bits: signed for signed
// samples, unsigned for unsigned ones (32-bit ones reach 2^64 - 2^33 + 1).
template <typename T>
T Straight(T colour, T alpha, std::int64_t full) {
    if (alpha <= 0) return 0;
    if constexpr (std::is_unsigned_v<T>) {
        const auto top = static_cast<std::uint64_t>(full);
        std::uint64_t v = (static_cast<std::uint64_t>(colour) * top + alpha / 2u) / alpha;
        if (v > top) v = top;
        return static_cast<T>(v);
    } else {
        std::int64_t v = (static_cast<std::int64_t>(colour) * full + alpha / 2) / alpha;
        if (v > full) v = full;
        if (v < -full - 1) v = -full - 1;
        return static_cast<T>(v);
    }
}

// The colours of a pixel of samples of type T, wherever it lies, brought back
// from premultiplied by its alpha, band `alpha`: the data bands are no colour
// the file premultiplied.
template <typename T>
void Unpremultiply(unsigned char* pixel, SampleFormat format, std::int64_t full) {
    T a;
    std::memcpy(&a, pixel + sizeof(T) * std::size_t(format.alphaBand), sizeof a);
    for (int c = 0; c < format.colours; ++c) {
        T v;
        std::memcpy(&v, pixel + sizeof(T) * std::size_t(c), sizeof v);
        if constexpr (std::is_floating_point_v<T>)
            v = a != 0 ? v / a : T(0);
        else
            v = Straight<T>(v, a, full);
        std::memcpy(pixel + sizeof(T) * std::size_t(c), &v, sizeof v);
    }
}

// An integer type's full scale: its largest value.
std::int64_t FullScale(SampleType type) { return static_cast<std::int64_t>(FactsOf(type).highest); }

// Unsigned samples of type T at `sample` turned round within [0, full].
template <typename T>
void TurnedRound(unsigned char* sample, std::int64_t full) {
    T v;
    std::memcpy(&v, sample, sizeof v);
    v = static_cast<T>(static_cast<std::uint64_t>(full) - v);
    std::memcpy(sample, &v, sizeof v);
}

// Whether samples of this many bits are packed several to a byte.
bool Packed(int bits) { return bits < 8; }
}  // namespace

bool TiffSampleBands::Begin(TIFF* tiff, const TiffLayout& layout, TiffWarnings& warnings, std::uint32_t width,
                            std::uint32_t height, RowsStatus& status) {
    m_tiff = tiff;
    m_warnings = &warnings;
    m_layout = layout;
    m_width = width;
    m_height = height;
    m_gathered = layout.palette ? SampleFormat{1, SampleType::U16} : layout.format;
    if (layout.palette && !BeginPalette(status)) return false;
    m_chunkWidth = layout.tiled ? layout.chunkWidth : width;
    m_chunkRows = layout.chunkRows;
    if (m_chunkWidth == 0 || m_chunkRows == 0) {
        status = Problem(RowsProblem::Damaged);
        return false;
    }
    m_bandRows = m_chunkRows < height ? m_chunkRows : height;
    if (!layout.tiled) m_chunkRows = m_bandRows;

    errno = 0;
    const std::uint64_t chunkBytes = layout.tiled ? TIFFTileSize64(tiff) : TIFFStripSize64(tiff);
    // What libtiff decodes must be what the layout says: samples of the
    // page's size, a chunk's pixels each, each row starting on a byte.
    const std::uint64_t samplesInChunk = layout.separatePlanes ? 1 : static_cast<std::uint64_t>(layout.fileSamples);
    const std::uint64_t rowBits =
        std::uint64_t(m_chunkWidth) * samplesInChunk * static_cast<std::uint64_t>(layout.bits);
    const std::uint64_t rowBytes = (rowBits + 7) / 8;
    if (chunkBytes == 0 || chunkBytes != rowBytes * m_chunkRows ||
        (!Packed(layout.bits) && layout.bits != 8 * m_gathered.SampleBytes())) {
        status = Problem(RowsProblem::Damaged);
        return false;
    }
    // A band, or a chunk, of up to 2^31 - 1 bytes, as a picture's pixels.
    const std::uint64_t bandBytes = std::uint64_t(layout.format.RowBytes(static_cast<int>(width))) * m_bandRows;
    if (chunkBytes > INT_MAX || bandBytes > INT_MAX) {
        status = Problem(RowsProblem::TooLarge);
        return false;
    }
    m_chunkBytes = static_cast<std::size_t>(chunkBytes);
    m_chunkRowBytes = static_cast<std::size_t>(rowBytes);
    m_direct = !layout.tiled && !layout.separatePlanes && !Packed(layout.bits) && !layout.palette &&
               layout.fileSamples == layout.format.channels;
    if (!m_direct) {
        m_chunk.reset(new (std::nothrow) unsigned char[m_chunkBytes]);
        if (m_chunk == nullptr) {
            status = Problem(RowsProblem::OutOfMemory);
            return false;
        }
    }
    // The tags are read: what libtiff warns of from here is about the data.
    warnings.decoding = true;
    return true;
}

// The strip or tile at (`left`, `top`) of `plane` into m_chunk, or for a
// direct strip `into`; false when libtiff fails, gives less than the chunk
// holds, or warns of damage.
bool TiffSampleBands::ReadChunk(std::uint32_t left, std::uint32_t top, int plane, unsigned char* into) {
    const auto sample = static_cast<std::uint16_t>(plane);
    errno = 0;
    if (m_layout.tiled) {
        const tmsize_t got = TIFFReadEncodedTile(m_tiff, TIFFComputeTile(m_tiff, left, top, 0, sample), m_chunk.get(),
                                                 static_cast<tmsize_t>(m_chunkBytes));
        if (got != static_cast<tmsize_t>(m_chunkBytes)) return false;
    } else {
        const std::uint32_t rows = m_height - top < m_chunkRows ? m_height - top : m_chunkRows;
        const std::size_t wanted = m_chunkRowBytes * rows;
        const tmsize_t got = TIFFReadEncodedStrip(m_tiff, TIFFComputeStrip(m_tiff, top, sample),
                                                  m_direct ? into : m_chunk.get(), static_cast<tmsize_t>(wanted));
        if (got != static_cast<tmsize_t>(wanted)) return false;
    }
    return !m_warnings->damaged;
}

// The chunk's `columns` x `rows` pixels into `band` from column `left`: its
// first channels' samples, or for a separate plane its one sample into
// channel `plane`; samples of fewer than 8 bits scaled to 0..255.
void TiffSampleBands::Gather(std::uint32_t left, std::uint32_t columns, std::uint32_t rows, int plane,
                             unsigned char* band) const {
    const std::size_t sampleBytes = static_cast<std::size_t>(m_gathered.SampleBytes());
    const std::size_t pixelBytes = static_cast<std::size_t>(m_gathered.PixelBytes());
    const std::size_t inSamples = m_layout.separatePlanes ? 1 : static_cast<std::size_t>(m_layout.fileSamples);
    const std::size_t taken = m_layout.separatePlanes ? 1 : static_cast<std::size_t>(m_gathered.channels);
    const std::size_t at = m_layout.separatePlanes ? sampleBytes * static_cast<std::size_t>(plane) : 0;
    if (Packed(m_layout.bits)) {
        const unsigned bits = static_cast<unsigned>(m_layout.bits), mask = (1u << bits) - 1, scale = 255 / mask;
        for (std::uint32_t y = 0; y < rows; ++y) {
            const unsigned char* in = m_chunk.get() + std::size_t(y) * m_chunkRowBytes;
            unsigned char* out = band + (std::size_t(y) * m_width + left) * pixelBytes + at;
            for (std::uint32_t x = 0; x < columns; ++x)
                for (std::size_t c = 0; c < taken; ++c) {
                    const std::size_t bit = (std::size_t(x) * inSamples + c) * bits;
                    const unsigned v = (in[bit / 8] >> (8 - bits - bit % 8)) & mask;
                    out[x * pixelBytes + c] = static_cast<unsigned char>(v * scale);
                }
        }
        return;
    }
    const std::size_t inPixel = sampleBytes * inSamples, takenBytes = sampleBytes * taken;
    for (std::uint32_t y = 0; y < rows; ++y) {
        const unsigned char* in = m_chunk.get() + std::size_t(y) * m_chunkRowBytes;
        unsigned char* out = band + (std::size_t(y) * m_width + left) * pixelBytes + at;
        if (!m_layout.separatePlanes && inPixel == pixelBytes) {
            std::memcpy(out, in, std::size_t(columns) * pixelBytes);
            continue;
        }
        for (std::uint32_t x = 0; x < columns; ++x) std::memcpy(out + x * pixelBytes, in + x * inPixel, takenBytes);
    }
}

// The band's `rows` rows in the reader's terms: min-is-white turned round,
// associated alpha made straight.
void TiffSampleBands::Finish(std::uint32_t rows, unsigned char* band) const {
    const SampleFormat format = m_layout.format;
    const std::size_t pixels = std::size_t(m_width) * rows;
    const int channels = format.channels, colours = format.colours;
    if (m_layout.minIsWhite) {
        // Only unsigned samples come here (codec/tiff/TiffLayout.cpp); alpha
        // and the data bands stay.
        for (std::size_t i = 0; i < pixels; ++i)
            for (int c = 0; c < colours; ++c) {
                const std::size_t s = i * std::size_t(channels) + std::size_t(c);
                switch (format.type) {
                    case SampleType::U8: band[s] = static_cast<unsigned char>(FullScale(format.type) - band[s]); break;
                    case SampleType::U16: TurnedRound<std::uint16_t>(band + 2 * s, FullScale(format.type)); break;
                    case SampleType::U32: TurnedRound<std::uint32_t>(band + 4 * s, FullScale(format.type)); break;
                    case SampleType::I16:
                    case SampleType::F32:
                    case SampleType::I32:
                    case SampleType::F64: break;
                }
            }
    }
    if (!m_layout.premultiplied || !format.HasAlpha()) return;
    const std::int64_t full = FullScale(format.type);
    for (std::size_t i = 0; i < pixels; ++i) {
        unsigned char* pixel = band + i * std::size_t(format.PixelBytes());
        switch (format.type) {
            case SampleType::U8: Unpremultiply<std::uint8_t>(pixel, format, full); break;
            case SampleType::U16: Unpremultiply<std::uint16_t>(pixel, format, full); break;
            case SampleType::I16: Unpremultiply<std::int16_t>(pixel, format, full); break;
            case SampleType::F32: Unpremultiply<float>(pixel, format, full); break;
            case SampleType::I32: Unpremultiply<std::int32_t>(pixel, format, full); break;
            case SampleType::U32: Unpremultiply<std::uint32_t>(pixel, format, full); break;
            case SampleType::F64: Unpremultiply<double>(pixel, format, full); break;
        }
    }
}

// The colour map's entries as 8-bit colours, by the rule libtiff's RGBA
// interface brings a map down by for the palettes it reads, so that a
// picture means the same colours whatever the size of its indices: a map
// whose entries all lie below 256 is taken as 8-bit already, any other by
// its top byte.
bool TiffSampleBands::BeginPalette(RowsStatus& status) {
    std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (TIFFGetField(m_tiff, TIFFTAG_COLORMAP, &red, &green, &blue) != 1 || red == nullptr || green == nullptr ||
        blue == nullptr) {
        status = Problem(RowsProblem::Damaged);
        return false;
    }
    constexpr std::size_t kEntries = std::size_t(1) << 16;
    m_map.reset(new (std::nothrow) unsigned char[3 * kEntries]);
    if (m_map == nullptr) {
        status = Problem(RowsProblem::OutOfMemory);
        return false;
    }
    bool eightBit = true;
    for (std::size_t i = 0; i < kEntries && eightBit; ++i) eightBit = red[i] < 256 && green[i] < 256 && blue[i] < 256;
    const int shift = eightBit ? 0 : 8;
    for (std::size_t i = 0; i < kEntries; ++i) {
        m_map[3 * i] = static_cast<unsigned char>(red[i] >> shift);
        m_map[3 * i + 1] = static_cast<unsigned char>(green[i] >> shift);
        m_map[3 * i + 2] = static_cast<unsigned char>(blue[i] >> shift);
    }
    return true;
}

// The band's 16-bit indices, gathered at its start, made 8-bit RGB in place:
// from the last pixel back, each colour taking no fewer bytes than its index.
void TiffSampleBands::Colours(std::uint32_t rows, unsigned char* band) const {
    for (std::size_t i = std::size_t(m_width) * rows; i-- > 0;) {
        std::uint16_t index;
        std::memcpy(&index, band + 2 * i, 2);
        std::memcpy(band + 3 * i, m_map.get() + 3 * std::size_t(index), 3);
    }
}

bool TiffSampleBands::ReadBand(std::uint32_t first, std::uint32_t count, unsigned char* out) {
    const int planes = m_layout.separatePlanes ? m_layout.format.channels : 1;
    for (int plane = 0; plane < planes; ++plane)
        for (std::uint32_t left = 0; left < m_width; left += m_chunkWidth) {
            if (!ReadChunk(left, first, plane, out)) return false;
            const std::uint32_t columns = m_width - left < m_chunkWidth ? m_width - left : m_chunkWidth;
            if (!m_direct) Gather(left, columns, count, plane, out);
        }
    if (m_layout.palette)
        Colours(count, out);
    else
        Finish(count, out);
    return true;
}

}  // namespace orvane::codec
