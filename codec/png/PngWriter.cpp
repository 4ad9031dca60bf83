// OpenPngWriter: rows gathered into bands of about a megabyte, each band
// filtered and deflated on its own (on a worker thread when there are
// several), and the bands' compressed bytes written in order as IDAT chunks
// of one zlib stream. Rows come as 8-bit RGBA words (Write) or as samples of
// 8 or 16 bits, 1 to 4 channels (WriteSamples); either way they are turned to
// the file's bytes as they are taken (16-bit samples big-endian), so that the
// compressors see only bytes.
//
// Each band is a raw deflate stream of its own, started afresh and ended with
// a sync flush (the last with the final block), so the bands concatenate into
// one valid stream; their Adler-32 checksums combine into the stream's. The
// bands are cut at the same rows whatever the thread count and however the
// caller hands the rows over, so the file is the same bytes.
#include "codec/png/PngWriter.h"

#include "codec/FileOutput.h"
#include "codec/FormatWriter.h"
#include "base/MemoryBudget.h"
#include "codec/OrderedCompression.h"
#include "codec/PictureFormat.h"  // kPngSignature
#include "codec/png/PngRowFilter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <vector>
#include <libdeflate.h>
#include <zlib.h>

namespace orvane::codec {

namespace {
// Paeth-filtered rows deflated at level 6 with run-length matches only. On an
// 8192 x 4096 photograph-like map this gave half the size of unfiltered rows
// at level 6 in the same time; Paeth with deflate's full match search was 2%
// smaller but three times slower, and the Up filter or libpng's per-row
// choice among the five filters no better.
constexpr int kLevel = 6;
constexpr int kStrategy = Z_RLE;
// The filtered bytes of a band: large enough that restarting deflate's
// history at each band costs little, small enough that a few bands in flight
// per thread stay a few megabytes.
constexpr std::size_t kPngBandBytes = std::size_t{1} << 20;
// Rows are filtered this many pixels at a time, so that a compressor's room
// stays small however wide the rows (deflate takes the filtered bytes in any
// pieces and gives the same stream).
constexpr int kFilterPixels = 16384;
// A deflate state at level 6 with the default window and memory level, as
// zlib's documentation counts it.
constexpr std::size_t kDeflateStateBytes = (std::size_t{1} << (MAX_WBITS + 2)) + (std::size_t{1} << (8 + 9));
// IDAT chunks are cut here, well within PNG's 2^31 - 1.
constexpr std::size_t kLargestChunkData = std::size_t{1} << 30;
// The most bytes handed to one zlib call, whose counts are 32-bit.
constexpr std::size_t kLargestZlibStep = std::size_t{1} << 30;
// A zlib stream header for deflate with a 32 KiB window, its level marked as
// zlib marks the run-length strategy's: fastest.
constexpr std::uint8_t kZlibHeader[2] = {0x78, 0x01};

void PutBigEndian(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 24);
    at[1] = static_cast<std::uint8_t>(value >> 16);
    at[2] = static_cast<std::uint8_t>(value >> 8);
    at[3] = static_cast<std::uint8_t>(value);
}

// The checksums are libdeflate's, which take any size at once and run three
// times faster than zlib's (which still joins the bands' sums). Neither is
// asked about no bytes, which would start the sum afresh.
std::uint32_t Crc(std::uint32_t crc, const void* bytes, std::size_t size) {
    return size == 0 ? crc : libdeflate_crc32(crc, bytes, size);
}

std::uint32_t Adler(std::uint32_t adler, const void* bytes, std::size_t size) {
    return size == 0 ? adler : libdeflate_adler32(adler, bytes, size);
}

// A chunk's CRC up to its data, the type's four bytes.
std::uint32_t CrcOfType(const char (&type)[5]) { return Crc(0, type, 4); }

// A chunk of `parts` (each a pointer and a size) with its length and `crc`,
// that of its type and parts.
int WriteChunk(int descriptor, const char (&type)[5], std::initializer_list<iovec> parts, std::uint32_t crc) {
    std::size_t length = 0;
    for (const iovec& part : parts) length += part.iov_len;
    std::uint8_t head[8], tail[4];
    PutBigEndian(head, static_cast<std::uint32_t>(length));
    std::memcpy(head + 4, type, 4);
    PutBigEndian(tail, crc);
    std::vector<iovec> all{{head, sizeof head}};
    all.insert(all.end(), parts.begin(), parts.end());
    all.push_back({tail, sizeof tail});
    return WriteAll(descriptor, all.data(), static_cast<int>(all.size()));
}

// The same with its CRC worked out here.
int WriteChunk(int descriptor, const char (&type)[5], std::initializer_list<iovec> parts) {
    std::uint32_t crc = CrcOfType(type);
    for (const iovec& part : parts) crc = Crc(crc, part.iov_base, part.iov_len);
    return WriteChunk(descriptor, type, parts, crc);
}

// A band: the row above it, then its rows, in the file's bytes; and once
// compressed, its share of the deflate stream.
struct Band {
    int firstRow = 0;
    int rows = 0;
    bool last = false;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> compressed;
    std::size_t compressedSize = 0;
    // The CRC-32 of the compressed bytes, taken on the compressing thread.
    std::uint32_t compressedCrc = 0;
    std::uint32_t adler = 1;  // of the filtered bytes, as a zlib stream's checksum begins
    std::uint64_t filteredBytes = 0;
};

// The errno of a zlib failure: out of memory is told apart from the rest.
int ZlibError(int result) { return result == Z_MEM_ERROR ? ENOMEM : EIO; }

// The PNG colour type of `channels` samples a pixel: grey, grey + alpha, RGB, RGBA.
std::uint8_t ColourType(int channels) {
    constexpr std::uint8_t kTypes[] = {0, 4, 2, 6};
    return kTypes[channels - 1];
}

// A row of samples as the file stores them: 8-bit ones as they are, 16-bit
// ones most significant byte first.
void ToFileOrder(const void* samples, SampleFormat format, int width, std::uint8_t* out) {
    const std::size_t bytes = format.RowBytes(width);
    switch (format.type) {
        case SampleType::U8: std::memcpy(out, samples, bytes); break;
        case SampleType::U16: {
            const auto* in = static_cast<const std::uint8_t*>(samples);
            for (std::size_t i = 0; i < bytes; i += 2) {
                std::uint16_t sample;
                std::memcpy(&sample, in + i, 2);
                out[i] = static_cast<std::uint8_t>(sample >> 8);
                out[i + 1] = static_cast<std::uint8_t>(sample);
            }
            break;
        }
        case SampleType::I16:
        case SampleType::F32:
        case SampleType::I32:
        case SampleType::U32:
        case SampleType::F64: break;  // no PNG of their own: OpenPngWriter refuses them
    }
}

// One thread's means of compressing bands: deflate's state and room for rows.
class Compressor {
public:
    Compressor(int width, int pixelBytes)
        : m_width(width),
          m_pixelBytes(static_cast<std::size_t>(pixelBytes)),
          m_rowBytes(static_cast<std::size_t>(width) * m_pixelBytes),
          m_zeros(PieceBytes(m_pixelBytes)),
          m_filtered(PieceBytes(m_pixelBytes) + 1) {}
    ~Compressor() {
        if (m_ready) deflateEnd(&m_stream);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    // 0, or ENOMEM when deflate has no room (EIO for a zlib that refuses).
    int Init() {
        const int result = deflateInit2(&m_stream, kLevel, Z_DEFLATED, -MAX_WBITS, 8, kStrategy);
        m_ready = result == Z_OK;
        return m_ready ? 0 : ZlibError(result);
    }

    // The band's rows filtered and deflated into its compressed bytes: 0 or
    // an errno.
    int Compress(Band& band) {
        if (deflateReset(&m_stream) != Z_OK) return EIO;
        band.adler = 1;
        band.filteredBytes = 0;
        band.compressedSize = 0;
        const std::size_t filteredBytes = (m_rowBytes + 1) * static_cast<std::size_t>(band.rows);
        // Room for a band's worth at first; a wide row's band grows as
        // deflate fills it, rather than being claimed whole up front.
        const std::size_t bound =
            deflateBound(&m_stream, static_cast<uLong>(std::min({filteredBytes, kLargestZlibStep, kPngBandBytes}))) +
            64;
        if (band.compressed.size() < bound) band.compressed.resize(bound);

        for (int r = 0; r < band.rows; ++r) {
            // The row above the first is the band's row 0, or none at the top.
            const std::uint8_t* above =
                band.firstRow == 0 && r == 0 ? nullptr : band.pixels.data() + static_cast<std::size_t>(r) * m_rowBytes;
            const std::uint8_t* row = band.pixels.data() + static_cast<std::size_t>(r + 1) * m_rowBytes;
            if (const int error = FeedRow(band, above, row); error != 0) return error;
        }
        if (const int error = Feed(band, nullptr, 0, band.last ? Z_FINISH : Z_SYNC_FLUSH); error != 0) return error;
        band.compressedCrc = Crc(0, band.compressed.data(), band.compressedSize);
        return 0;
    }

private:
    // The bytes of the pixels filtered at a time, with the one to their left.
    static std::size_t PieceBytes(std::size_t pixelBytes) {
        return (static_cast<std::size_t>(kFilterPixels) + 1) * pixelBytes;
    }

    // A row's filter type and filtered bytes, kFilterPixels at a time: each
    // piece with the pixel to its left, whose own filtered bytes are the
    // piece before's. `above` is null for the top row of the picture.
    int FeedRow(Band& band, const std::uint8_t* above, const std::uint8_t* row) {
        const std::uint8_t type = 4;  // Paeth, as FilterPngRowPaeth writes
        if (const int error = Feed(band, &type, 1, Z_NO_FLUSH); error != 0) return error;
        for (int x = 0; x < m_width; x += kFilterPixels) {
            const int from = x == 0 ? 0 : x - 1;
            const int end = std::min(m_width, x + kFilterPixels);
            const std::size_t bytes = static_cast<std::size_t>(end - from) * m_pixelBytes;
            const std::size_t at = static_cast<std::size_t>(from) * m_pixelBytes;
            FilterPngRowPaeth(above == nullptr ? m_zeros.data() : above + at, row + at, bytes, m_pixelBytes,
                              m_filtered.data());
            // After the type byte, and after the left pixel's bytes but at the start.
            const std::size_t skip = 1 + (x == 0 ? 0 : m_pixelBytes);
            if (const int error = Feed(band, m_filtered.data() + skip, bytes + 1 - skip, Z_NO_FLUSH); error != 0)
                return error;
        }
        return 0;
    }

    // Deflates `size` bytes into the band's output, growing it as needed;
    // with a flush, until that flush is complete.
    int Feed(Band& band, const std::uint8_t* bytes, std::size_t size, int flush) {
        band.adler = Adler(band.adler, bytes, size);
        band.filteredBytes += size;
        for (;;) {
            const std::size_t step = std::min(size, kLargestZlibStep);
            m_stream.next_in = const_cast<Bytef*>(bytes);
            m_stream.avail_in = static_cast<uInt>(step);
            const int pass = size > step ? Z_NO_FLUSH : flush;
            for (;;) {
                if (band.compressedSize == band.compressed.size()) band.compressed.resize(band.compressed.size() * 2);
                const std::size_t room = std::min(band.compressed.size() - band.compressedSize, kLargestZlibStep);
                m_stream.next_out = band.compressed.data() + band.compressedSize;
                m_stream.avail_out = static_cast<uInt>(room);
                const int result = deflate(&m_stream, pass);
                band.compressedSize += room - m_stream.avail_out;
                if (result == Z_STREAM_END) break;
                if (result != Z_OK && result != Z_BUF_ERROR) return ZlibError(result);
                // Done once deflate took everything and had room to spare.
                if (m_stream.avail_in == 0 && m_stream.avail_out != 0 && pass != Z_FINISH) break;
            }
            bytes += step;
            size -= step;
            if (size == 0) return 0;
        }
    }

    const int m_width;
    const std::size_t m_pixelBytes;
    const std::size_t m_rowBytes;
    std::vector<std::uint8_t> m_zeros, m_filtered;  // the row above the top; a piece's filtered bytes
    z_stream m_stream{};
    bool m_ready = false;
};

class PngWriter final : public FormatWriter {
public:
    PngWriter(int descriptor, int width, int height, SampleFormat samples, WorkerPool* pool, int threads)
        : FormatWriter(height),
          m_descriptor(descriptor),
          m_width(width),
          m_samples(samples),
          m_rowBytes(samples.RowBytes(width)),
          m_bandRows(static_cast<int>(
              std::clamp<std::size_t>(kPngBandBytes / (m_rowBytes + 1), 1, static_cast<std::size_t>(height)))),
          m_compression(pool, threads, Cost(m_rowBytes, samples.PixelBytes(), m_bandRows),
                        [this](Band& band) { return Emit(band); }) {}

    // The workers, the signature and the header: 0 or an errno.
    int Start() {
        if (const int error = m_compression.Start(m_width, m_samples.PixelBytes()); error != 0) return error;
        if (const int error = WriteAll(m_descriptor, kPngSignature, sizeof kPngSignature); error != 0) return error;
        std::uint8_t header[13];
        PutBigEndian(header, static_cast<std::uint32_t>(m_width));
        PutBigEndian(header + 4, static_cast<std::uint32_t>(Height()));
        header[8] = static_cast<std::uint8_t>(FactsOf(m_samples.type).Bits());  // bits a sample
        header[9] = ColourType(m_samples.channels);
        header[10] = 0;  // deflate
        header[11] = 0;  // adaptive filtering, a filter type a row
        header[12] = 0;  // not interlaced
        return WriteChunk(m_descriptor, "IHDR", {{header, sizeof header}});
    }

private:
    int WriteWords(const std::uint32_t* rows, std::ptrdiff_t stride, int count) override {
        return WordsAsSamples(m_samples, m_width, rows, stride, count,
                              [&](int n, auto toFile) { return TakeRows(n, toFile); });
    }

    int WriteSampleRows(const void* rows, std::ptrdiff_t strideBytes, int count) override {
        const auto* first = static_cast<const std::uint8_t*>(rows);
        return TakeRows(count, [&](int i, std::uint8_t* out) {
            ToFileOrder(first + i * strideBytes, m_samples, m_width, out);
        });
    }

    int End() override {
        if (const int error = m_compression.Finish(); error != 0) return error;
        return WriteChunk(m_descriptor, "IEND", {});
    }

    // A compressor holds its deflate state and a few pieces of rows; a band
    // its rows, the one above them and, compressed, about as many again.
    static CompressionCost Cost(std::size_t rowBytes, int pixelBytes, int bandRows) {
        CompressionCost cost;
        cost.workerBytes = kDeflateStateBytes +
                           2 * (static_cast<std::size_t>(kFilterPixels) + 1) * static_cast<std::size_t>(pixelBytes);
        cost.pieceBytes = (2 * static_cast<std::size_t>(bandRows) + 1) * rowBytes;
        cost.budgetBytes = CompressionBudgetBytes(rowBytes);
        return cost;
    }

    // The next `count` rows, each turned into the file's bytes by
    // toFile(i, out): 0 or an errno.
    template <typename ToFile>
    int TakeRows(int count, ToFile toFile) {
        for (int i = 0; i < count; ++i) {
            const int row = RowsWritten() + i;
            toFile(i, Slot(row));
            if (const int error = Taken(row); error != 0) return error;
        }
        return 0;
    }

    // Where row `row`'s bytes go in the band being filled, which starts with
    // the row above it.
    std::uint8_t* Slot(int row) {
        if (m_filling == nullptr) {
            m_filling = m_compression.Reuse();
            Band& band = *m_filling;
            band.firstRow = row;
            band.rows = 0;
            band.pixels.resize(m_rowBytes * static_cast<std::size_t>(m_bandRows + 1));
            if (row > 0) std::copy(m_lastRow.begin(), m_lastRow.end(), band.pixels.begin());
        }
        return m_filling->pixels.data() + m_rowBytes * static_cast<std::size_t>(m_filling->rows + 1);
    }

    // Row `filled`, at Slot(), is in: the band goes to be compressed once full.
    int Taken(int filled) {
        Band& band = *m_filling;
        ++band.rows;
        if (band.rows < m_bandRows && filled + 1 < Height()) return 0;
        band.last = filled + 1 == Height();
        const auto row =
            band.pixels.begin() + static_cast<std::ptrdiff_t>(m_rowBytes * static_cast<std::size_t>(band.rows));
        m_lastRow.assign(row, row + static_cast<std::ptrdiff_t>(m_rowBytes));
        return m_compression.Submit(std::move(m_filling));
    }

    // The band's compressed bytes as IDAT chunks: the first band's after the
    // zlib header, the last one's before the stream's checksum.
    int Emit(const Band& band) {
        m_adler = adler32_combine(m_adler, band.adler, static_cast<z_off_t>(band.filteredBytes));
        std::uint8_t checksum[4];
        PutBigEndian(checksum, static_cast<std::uint32_t>(m_adler));
        const std::uint8_t* data = band.compressed.data();
        std::size_t left = band.compressedSize;
        bool first = band.firstRow == 0;
        do {
            const std::size_t size = std::min(left, kLargestChunkData);
            const bool lastPiece = size == left;
            iovec head{const_cast<std::uint8_t*>(kZlibHeader), first ? sizeof kZlibHeader : 0};
            iovec tail{checksum, band.last && lastPiece ? sizeof checksum : 0};
            const iovec body{const_cast<std::uint8_t*>(data), size};
            // The body's CRC joins the others' as though taken in one run,
            // unless the band is cut into several chunks.
            std::uint32_t crc = Crc(CrcOfType("IDAT"), head.iov_base, head.iov_len);
            const std::uint32_t bodyCrc = size == band.compressedSize ? band.compressedCrc : Crc(0, data, size);
            crc = static_cast<std::uint32_t>(crc32_combine(crc, bodyCrc, static_cast<z_off_t>(size)));
            crc = Crc(crc, tail.iov_base, tail.iov_len);
            if (const int error = WriteChunk(m_descriptor, "IDAT", {head, body, tail}, crc); error != 0) return error;
            data += size;
            left -= size;
            first = false;
        } while (left > 0);
        m_writeback.Reached(m_descriptor);
        return 0;
    }

    const int m_descriptor;
    WritebackPacer m_writeback;
    const int m_width;
    const SampleFormat m_samples;
    const std::size_t m_rowBytes;
    const int m_bandRows;
    uLong m_adler = 1;
    std::vector<std::uint8_t> m_lastRow;
    std::unique_ptr<Band> m_filling;
    // Last, so that its workers stop before the rest goes.
    OrderedCompression<Band, Compressor> m_compression;
};
}  // namespace

std::unique_ptr<PictureWriter> OpenPngWriter(int descriptor, int width, int height, const WriterSettings& settings,
                                             int& error) {
    return StartedWriter<PngWriter>(error, descriptor, width, height, settings.samples, settings.pool,
                                    settings.threads);
}

}  // namespace orvane::codec
