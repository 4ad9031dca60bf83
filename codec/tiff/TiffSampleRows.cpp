// OpenTiffSampleRows: the page opened (codec/tiff/TiffStream.h) and judged
// (codec/tiff/TiffLayout.h); on the samples road each band of the file's rows is
// decoded strip by strip or tile by tile (plane by plane when the planes lie
// apart) and its pixels' samples gathered side by side, min-is-white turned
// round and associated alpha brought back to straight; a picture stored
// bottom row first is read from its last band back.
#include "codec/tiff/TiffSampleRows.h"

#include "codec/tiff/TiffLayout.h"
#include "codec/tiff/TiffRows.h"
#include "codec/tiff/TiffStream.h"
#include "codec/WordSampleRows.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

namespace orvane::codec {

namespace {
// An integer colour sample brought back from alpha-premultiplied to straight,
// by the nearest value within [0, full]; alpha 0 (or below) leaves nothing.
template <typename T>
T Straight(T colour, T alpha, std::int64_t full) {
    if (alpha <= 0) return 0;
    std::int64_t v = (static_cast<std::int64_t>(colour) * full + alpha / 2) / alpha;
    if (v > full) v = full;
    if (v < -full - 1) v = -full - 1;
    return static_cast<T>(v);
}

template <typename T>
void Unpremultiply(T* pixel, int colours, std::int64_t full) {
    for (int c = 0; c < colours; ++c) pixel[c] = Straight<T>(pixel[c], pixel[colours], full);
}

// An integer type's full scale: its largest value.
std::int64_t FullScale(SampleType type) { return static_cast<std::int64_t>(FactsOf(type).highest); }

void UnpremultiplyFloat(float* pixel, int colours) {
    const float a = pixel[colours];
    for (int c = 0; c < colours; ++c) pixel[c] = a != 0 ? pixel[c] / a : 0.0f;
}

class TiffSampleRows final : public SampleRows {
public:
    explicit TiffSampleRows(std::unique_ptr<TiffStream> stream) : m_stream(std::move(stream)) {}

    // False with `status` set as OpenTiffSampleRows says; the layout is
    // judged whenever the file opens, so that the caller can take another
    // road, with the file handed on as it stands (TakeStream).
    bool Open(RowsStatus& status);
    const TiffLayout& Layout() const { return m_layout; }
    std::unique_ptr<TiffStream> TakeStream() { return std::move(m_stream); }

    int Width() const override { return static_cast<int>(m_width); }
    int Height() const override { return static_cast<int>(m_height); }
    SampleFormat Format() const override { return m_layout.format; }

    RowsStatus Read(void* rows, std::ptrdiff_t strideBytes, int count) override {
        if (m_failed.problem != RowsProblem::None) return m_failed;
        if (count < 0 || std::uint32_t(count) > m_height - m_next) return m_failed = Problem(RowsProblem::Damaged);
        auto* out = static_cast<unsigned char*>(rows);
        const std::size_t rowBytes = m_layout.format.RowBytes(Width());
        while (count > 0) {
            if (m_next == m_bandTop + m_bandCount && !NextBand()) return m_failed = Failed();
            const std::uint32_t held = m_bandTop + m_bandCount - m_next;
            const std::uint32_t n = held < std::uint32_t(count) ? held : std::uint32_t(count);
            for (std::uint32_t i = 0; i < n; ++i, out += strideBytes)
                std::memcpy(out, m_band.get() + std::size_t(m_next - m_bandTop + i) * rowBytes, rowBytes);
            m_next += n;
            count -= static_cast<int>(n);
        }
        return {};
    }

private:
    RowsStatus Failed() const { return m_stream->LibtiffFailed(); }

    bool NextBand();
    bool ReadChunk(std::uint32_t left, std::uint32_t top, int plane);
    void Gather(std::uint32_t left, std::uint32_t columns, std::uint32_t rows, int plane);
    void Finish(std::uint32_t rows);

    std::unique_ptr<TiffStream> m_stream;
    TiffLayout m_layout;
    std::uint32_t m_width = 0, m_height = 0, m_bandRows = 0;
    // One strip or tile of the file as libtiff decodes it; none when its
    // strips hold the reader's rows as they are, decoded straight into the
    // band (m_direct), which halves the memory of a file in one strip.
    bool m_direct = false;
    std::unique_ptr<unsigned char[]> m_chunk;
    std::size_t m_chunkBytes = 0;
    std::uint32_t m_chunkWidth = 0, m_chunkRows = 0;  // a tile's sides, or the width and a strip's rows
    // The band in the reader's format.
    std::unique_ptr<unsigned char[]> m_band;
    std::uint32_t m_bandTop = 0, m_bandCount = 0;  // the picture's rows m_band holds
    std::uint32_t m_bandsRead = 0;
    std::uint32_t m_next = 0;
    RowsStatus m_failed;
};

bool TiffSampleRows::Open(RowsStatus& status) {
    // One strip for the whole picture is read here too: no other road keeps
    // the samples' depth.
    if (!m_stream->Open(false, status)) return false;
    TIFF* tiff = m_stream->Tiff();
    m_layout = m_stream->Layout();
    if (m_layout.road == TiffRoad::NotAPicture) {
        status = Problem(RowsProblem::NotAPicture);
        return false;
    }
    if (m_layout.road == TiffRoad::Words) return false;
    m_width = m_stream->Width();
    m_height = m_stream->Height();
    m_bandRows = m_stream->BandRows();

    const bool tiled = TIFFIsTiled(tiff) != 0;
    errno = 0;
    const std::uint64_t chunkBytes = tiled ? TIFFTileSize64(tiff) : TIFFStripSize64(tiff);
    if (tiled) {
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &m_chunkWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &m_chunkRows);
    } else {
        m_chunkWidth = m_width;
        m_chunkRows = m_bandRows;
    }
    // What libtiff decodes must be what the layout says: samples of the
    // page's size, a chunk's pixels each.
    const std::uint64_t samplesInChunk = m_layout.separatePlanes ? 1 : static_cast<std::uint64_t>(m_layout.fileSamples);
    const std::uint64_t expected = std::uint64_t(m_chunkWidth) * m_chunkRows * samplesInChunk *
                                   static_cast<std::uint64_t>(m_layout.format.SampleBytes());
    if (chunkBytes == 0 || chunkBytes != expected) {
        status = Problem(RowsProblem::Damaged);
        return false;
    }
    // A band, or a chunk, of up to 2^31 - 1 bytes, as a picture's pixels.
    const std::uint64_t bandBytes = std::uint64_t(m_layout.format.RowBytes(Width())) * m_bandRows;
    if (chunkBytes > INT_MAX || bandBytes > INT_MAX) {
        status = Problem(RowsProblem::TooLarge);
        return false;
    }
    m_chunkBytes = static_cast<std::size_t>(chunkBytes);
    m_direct =
        !tiled && !m_layout.separatePlanes && !m_layout.bottomUp && m_layout.fileSamples == m_layout.format.channels;
    if (!m_direct) m_chunk.reset(new (std::nothrow) unsigned char[m_chunkBytes]);
    m_band.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(bandBytes)]);
    if ((!m_direct && m_chunk == nullptr) || m_band == nullptr) {
        status = Problem(RowsProblem::OutOfMemory);
        return false;
    }
    // The tags are read: what libtiff warns of from here is about the data.
    m_stream->Warnings().decoding = true;
    return true;
}

// The strip or tile at (`left`, `top`) of `plane` into m_chunk (or the
// band, m_direct); false when
// libtiff fails, gives less than the chunk holds, or warns of damage.
bool TiffSampleRows::ReadChunk(std::uint32_t left, std::uint32_t top, int plane) {
    TIFF* tiff = m_stream->Tiff();
    const auto sample = static_cast<std::uint16_t>(plane);
    errno = 0;
    if (TIFFIsTiled(tiff)) {
        const tmsize_t got = TIFFReadEncodedTile(tiff, TIFFComputeTile(tiff, left, top, 0, sample), m_chunk.get(),
                                                 static_cast<tmsize_t>(m_chunkBytes));
        if (got != static_cast<tmsize_t>(m_chunkBytes)) return false;
    } else {
        const std::uint32_t rows = m_height - top < m_chunkRows ? m_height - top : m_chunkRows;
        const std::size_t wanted = m_chunkBytes / m_chunkRows * rows;
        unsigned char* into = m_direct ? m_band.get() : m_chunk.get();
        const tmsize_t got =
            TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, top, sample), into, static_cast<tmsize_t>(wanted));
        if (got != static_cast<tmsize_t>(wanted)) return false;
    }
    return !m_stream->Warnings().damaged;
}

// The chunk's `columns` x `rows` pixels into the band from column `left`:
// its first channels' samples, or for a separate plane its one sample into
// channel `plane`; the rows turned over when the file stores the bottom first.
void TiffSampleRows::Gather(std::uint32_t left, std::uint32_t columns, std::uint32_t rows, int plane) {
    const std::size_t sampleBytes = static_cast<std::size_t>(m_layout.format.SampleBytes());
    const std::size_t pixelBytes = static_cast<std::size_t>(m_layout.format.PixelBytes());
    const std::size_t inPixel =
        m_layout.separatePlanes ? sampleBytes : sampleBytes * static_cast<std::size_t>(m_layout.fileSamples);
    const std::size_t taken = m_layout.separatePlanes ? sampleBytes : pixelBytes;
    const std::size_t at = m_layout.separatePlanes ? sampleBytes * static_cast<std::size_t>(plane) : 0;
    for (std::uint32_t y = 0; y < rows; ++y) {
        const unsigned char* in = m_chunk.get() + std::size_t(y) * m_chunkWidth * inPixel;
        const std::uint32_t row = m_layout.bottomUp ? rows - 1 - y : y;
        unsigned char* out = m_band.get() + (std::size_t(row) * m_width + left) * pixelBytes + at;
        if (!m_layout.separatePlanes && inPixel == pixelBytes) {
            std::memcpy(out, in, std::size_t(columns) * pixelBytes);
            continue;
        }
        for (std::uint32_t x = 0; x < columns; ++x) std::memcpy(out + x * pixelBytes, in + x * inPixel, taken);
    }
}

// The band's `rows` rows in the reader's terms: min-is-white turned round,
// associated alpha made straight.
void TiffSampleRows::Finish(std::uint32_t rows) {
    const SampleFormat format = m_layout.format;
    const std::size_t pixels = std::size_t(m_width) * rows;
    const int channels = format.channels, colours = format.HasAlpha() ? channels - 1 : channels;
    if (m_layout.minIsWhite) {
        // Only unsigned samples come here (codec/tiff/TiffLayout.cpp); alpha stays.
        for (std::size_t i = 0; i < pixels; ++i)
            for (int c = 0; c < colours; ++c) {
                const std::size_t s = i * std::size_t(channels) + std::size_t(c);
                switch (format.type) {
                    case SampleType::U8:
                        m_band[s] = static_cast<unsigned char>(FullScale(format.type) - m_band[s]);
                        break;
                    case SampleType::U16: {
                        std::uint16_t v;
                        std::memcpy(&v, m_band.get() + 2 * s, 2);
                        v = static_cast<std::uint16_t>(FullScale(format.type) - v);
                        std::memcpy(m_band.get() + 2 * s, &v, 2);
                        break;
                    }
                    case SampleType::I16:
                    case SampleType::F32: break;
                }
            }
    }
    if (!m_layout.premultiplied) return;
    for (std::size_t i = 0; i < pixels; ++i) {
        unsigned char* pixel = m_band.get() + i * std::size_t(format.PixelBytes());
        switch (format.type) {
            case SampleType::U8: Unpremultiply(pixel, colours, FullScale(format.type)); break;
            case SampleType::U16: {
                std::uint16_t p[4];
                std::memcpy(p, pixel, std::size_t(format.PixelBytes()));
                Unpremultiply(p, colours, FullScale(format.type));
                std::memcpy(pixel, p, std::size_t(format.PixelBytes()));
                break;
            }
            case SampleType::I16: {
                std::int16_t p[4];
                std::memcpy(p, pixel, std::size_t(format.PixelBytes()));
                Unpremultiply(p, colours, FullScale(format.type));
                std::memcpy(pixel, p, std::size_t(format.PixelBytes()));
                break;
            }
            case SampleType::F32: {
                float p[4];
                std::memcpy(p, pixel, std::size_t(format.PixelBytes()));
                UnpremultiplyFloat(p, colours);
                std::memcpy(pixel, p, std::size_t(format.PixelBytes()));
                break;
            }
        }
    }
}

// The band holding row m_next, decoded and gathered: the file's next band,
// or its band before when the file stores the bottom row first.
bool TiffSampleRows::NextBand() {
    const std::uint32_t bands = (m_height + m_bandRows - 1) / m_bandRows;
    const std::uint32_t band = m_layout.bottomUp ? bands - 1 - m_bandsRead : m_bandsRead;
    const std::uint32_t first = band * m_bandRows;  // in the file's order
    const std::uint32_t rows = m_height - first < m_bandRows ? m_height - first : m_bandRows;
    m_bandCount = 0;
    const int planes = m_layout.separatePlanes ? m_layout.format.channels : 1;
    for (int plane = 0; plane < planes; ++plane)
        for (std::uint32_t left = 0; left < m_width; left += m_chunkWidth) {
            if (!ReadChunk(left, first, plane)) return false;
            const std::uint32_t columns = m_width - left < m_chunkWidth ? m_width - left : m_chunkWidth;
            if (!m_direct) Gather(left, columns, rows, plane);
        }
    Finish(rows);
    ++m_bandsRead;
    m_bandTop = m_layout.bottomUp ? m_height - first - rows : first;
    m_bandCount = rows;
    return m_bandTop == m_next;
}
}  // namespace

std::unique_ptr<SampleRows> OpenTiffSampleRows(std::unique_ptr<TiffStream> stream, RowsStatus& status) {
    status = {};
    std::unique_ptr<TiffSampleRows> rows(new (std::nothrow) TiffSampleRows(std::move(stream)));
    if (rows == nullptr) {
        status = Problem(RowsProblem::OutOfMemory);
        return nullptr;
    }
    if (rows->Open(status)) return rows;
    const TiffLayout layout = rows->Layout();
    if (status.problem != RowsProblem::None || layout.road != TiffRoad::Words) return nullptr;
    // A colour layout libtiff's RGBA interface reads: the colour-word reader,
    // over the same TIFF as it stands.
    std::unique_ptr<PictureRows> words = OpenTiffRows(rows->TakeStream(), status);
    if (words == nullptr) return nullptr;
    return WordSampleRows(std::move(words), layout.format.HasAlpha(), status);
}

std::unique_ptr<SampleRows> OpenTiffSampleRows(RowFile file, std::uint64_t size, RowsStatus& status) {
    status = {};
    std::unique_ptr<TiffStream> stream = TiffStream::Over(std::move(file), size, status);
    return stream != nullptr ? OpenTiffSampleRows(std::move(stream), status) : nullptr;
}

}  // namespace orvane::codec
