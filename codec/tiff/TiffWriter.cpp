// OpenTiffWriter: rows gathered into strips of about 256 KiB, each strip
// differenced by TIFF's predictor for its samples (TiffPredictor: horizontal
// for integers, floating-point for floats) and deflated on its own (on a
// worker thread when there are several), and the compressed strips handed to
// libtiff in order as raw strip data. libtiff writes the header and the strip
// tables, reaching the descriptor through the TIFF calls of codec/tiff/TiffIo.h,
// which keep a failed write's errno, and tells nothing on standard error.
//
// The strips are cut at the same rows whatever the thread count and however
// the caller hands the rows over, and each is compressed alone, so the file
// is the same bytes.
#include "codec/tiff/TiffWriter.h"

#include "codec/FileOutput.h"
#include "codec/FormatWriter.h"
#include "base/MemoryBudget.h"
#include "codec/OrderedCompression.h"
#include "codec/geo/GeoTiffTags.h"  // the tags' and keys' numbers
#include "codec/tiff/TiffIo.h"
#include "codec/tiff/TiffPredictor.h"
#include "codec/tiff/TiffSampleFormat.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <libdeflate.h>
#include <tiffio.h>

namespace orvane::codec {

namespace {
// A classic TIFF's offsets are 32-bit. Its pixels, deflated, take at most a
// hair more than their uncompressed size (deflate's stored blocks), and the
// strips' tables a few bytes a strip: 64 MiB below 4 GiB leaves room for both.
constexpr std::uint64_t kLargestClassicTiffPixelBytes = 0xFFFFFFFFull - (std::uint64_t{64} << 20);
// Rows a strip: about this many uncompressed bytes, so that deflate has
// history enough to compress well and a reader's strip buffer stays small
// (strips of 1 MiB were under 0.5% smaller on a photograph-like map).
constexpr std::uint64_t kStripBytes = std::uint64_t{256} << 10;
// libdeflate's fastest level. Against level 7 (the one libtiff's own
// deflating took for zlib's usual level 6, and at which this writer gives the
// same bytes as libtiff did), on 8192 x 4096 maps: 5% larger for a photograph
// (10% for a dark one of city lights) in a fifth of the time; level 4 took
// twice level 1's time for 2% smaller, level 6 two thirds of level 7's for
// 2% (6%) larger. zlib's level 6 took 1.7 times level 7's time, its
// run-length strategy made the photograph a third larger.
constexpr int kDeflateLevel = 1;
// About what libdeflate's compressor at that level holds.
constexpr std::size_t kDeflateStateBytes = std::size_t{1} << 20;

// GDAL_NODATA, which libtiff names but does not know: ASCII, any length,
// set without a count (as GDAL itself registers it; merged only where libtiff
// does not know it yet).
const TIFFFieldInfo kGdalNoDataField[] = {
    {TIFFTAG_GDAL_NODATA, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_ASCII, FIELD_CUSTOM, 1, 0,
     const_cast<char*>("GDALNoDataValue")},
};

// GeoTIFF's tags, which libtiff does not know, as libgeotiff registers them:
// of any length, the count passed before the values.
const TIFFFieldInfo kGeoTiffFields[] = {
    {kModelPixelScaleTag, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1,
     const_cast<char*>("ModelPixelScaleTag")},
    {kModelTiepointTag, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1,
     const_cast<char*>("ModelTiepointTag")},
    {kModelTransformationTag, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1,
     const_cast<char*>("ModelTransformationTag")},
    {kGeoKeyDirectoryTag, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_SHORT, FIELD_CUSTOM, 1, 1,
     const_cast<char*>("GeoKeyDirectoryTag")},
    {kGeoDoubleParamsTag, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1,
     const_cast<char*>("GeoDoubleParamsTag")},
    {kGeoAsciiParamsTag, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_ASCII, FIELD_CUSTOM, 1, 0,
     const_cast<char*>("GeoASCIIParamsTag")},
};

// The tags that place the picture in the order its rows run: north-up, a
// tiepoint at the top-left corner of the first pixel and the pixels' size;
// rows running north, a ModelTransformation, as GDAL writes them, since GDAL
// reads a ModelPixelScale's negative height as north-up (many files give
// one by mistake). Then the system's keys and their values.
bool SetPlacementTags(TIFF* tiff, const PixelPlacement& p) {
    if (p.pixelHeight < 0.0) {
        const double transformation[16] = {
            p.pixelWidth, 0, 0, p.west, 0, -p.pixelHeight, 0, p.top, 0, 0, 0, 0, 0, 0, 0, 1};
        return TIFFSetField(tiff, kModelTransformationTag, 16, transformation) == 1;
    }
    const double scale[3] = {p.pixelWidth, p.pixelHeight, 0.0};
    const double tiepoint[6] = {0.0, 0.0, 0.0, p.west, p.top, 0.0};
    return TIFFSetField(tiff, kModelPixelScaleTag, 3, scale) == 1 &&
           TIFFSetField(tiff, kModelTiepointTag, 6, tiepoint) == 1;
}

bool SetGeoTiffTags(TIFF* tiff, const OutputGeoReference& geo) {
    if (TIFFMergeFieldInfo(tiff, kGeoTiffFields, sizeof kGeoTiffFields / sizeof kGeoTiffFields[0]) != 0) return false;
    const GeoTiffSystem& system = geo.system;
    return SetPlacementTags(tiff, geo.placement) &&
           TIFFSetField(tiff, kGeoKeyDirectoryTag, static_cast<int>(system.keys.size()), system.keys.data()) == 1 &&
           (system.doubles.empty() || TIFFSetField(tiff, kGeoDoubleParamsTag, static_cast<int>(system.doubles.size()),
                                                   system.doubles.data()) == 1) &&
           (system.ascii.empty() || TIFFSetField(tiff, kGeoAsciiParamsTag, system.ascii.c_str()) == 1);
}

// A strip: its rows' samples, and once compressed, its bytes.
struct Strip {
    std::uint32_t index = 0;
    int rows = 0;
    std::vector<std::uint8_t> pixels;
    // Room for the bound, left uninitialised: only the bytes deflate writes
    // are touched, so a wide strip's room costs what it compresses to.
    std::unique_ptr<std::uint8_t[]> compressed;
    std::size_t compressedRoom = 0;
    std::size_t compressedSize = 0;
};

struct CompressorFree {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// One thread's means of compressing strips: deflate's state and room for the
// differenced samples.
class Compressor {
public:
    Compressor(int width, SampleFormat format) : m_width(width), m_format(format), m_rowBytes(format.RowBytes(width)) {}

    // 0, or ENOMEM when deflate has no room.
    int Init() {
        m_deflate.reset(libdeflate_alloc_compressor(kDeflateLevel));
        return m_deflate != nullptr ? 0 : ENOMEM;
    }

    // The strip's rows differenced and deflated into its compressed bytes: 0
    // or an errno.
    int Compress(Strip& strip) {
        const std::size_t bytes = m_rowBytes * static_cast<std::size_t>(strip.rows);
        if (m_samples.size() < bytes) m_samples.resize(bytes);
        for (int r = 0; r < strip.rows; ++r)
            PredictTiffRow(m_format, strip.pixels.data() + static_cast<std::size_t>(r) * m_rowBytes, m_width,
                           m_samples.data() + static_cast<std::size_t>(r) * m_rowBytes);
        const std::size_t bound = libdeflate_zlib_compress_bound(m_deflate.get(), bytes);
        if (strip.compressedRoom < bound) {
            strip.compressed.reset();
            strip.compressedRoom = 0;
            strip.compressed.reset(new std::uint8_t[bound]);
            strip.compressedRoom = bound;
        }
        strip.compressedSize =
            libdeflate_zlib_compress(m_deflate.get(), m_samples.data(), bytes, strip.compressed.get(), bound);
        // (Within the bound it always fits.)
        return strip.compressedSize != 0 ? 0 : EIO;
    }

private:
    const int m_width;
    const SampleFormat m_format;
    const std::size_t m_rowBytes;
    std::unique_ptr<libdeflate_compressor, CompressorFree> m_deflate;
    std::vector<std::uint8_t> m_samples;  // the strip's differenced samples
};

class TiffWriter final : public FormatWriter {
public:
    TiffWriter(int descriptor, int width, int height, const WriterSettings& settings)
        : FormatWriter(height),
          m_width(width),
          m_samples(settings.samples),
          m_noData(settings.noData),
          m_georeference(settings.georeference),
          m_rowBytes(m_samples.RowBytes(width)),
          m_stripRows(static_cast<int>(std::clamp<std::uint64_t>(kStripBytes / m_rowBytes, 1, height))),
          m_channel(TiffChannel::OverDescriptor(descriptor, &m_writeback)),
          m_compression(settings.pool, settings.threads, Cost(m_rowBytes, m_stripRows),
                        [this](Strip& strip) { return Emit(strip); }) {}

    // The compressors, the workers and libtiff's directory: 0 or an errno.
    int Start() {
        if (const int error = m_compression.Start(m_width, m_samples); error != 0) return error;
        const char* mode = TiffNeedsBigTiff(m_width, Height(), m_samples.PixelBytes()) ? "w8" : "w";
        m_tiff = OpenTiff(m_channel, "output", mode);
        if (m_tiff == nullptr) return Failed();
        TIFF* tiff = m_tiff.get();
        // Each band past the colours as the input named it: alpha
        // (straight, as the samples are), or data left unspecified.
        std::uint16_t extraSamples[kMostBands] = {};
        const int extra = m_samples.channels - m_samples.colours;
        for (int i = 0; i < extra; ++i)
            extraSamples[i] =
                m_samples.colours + i == m_samples.alphaBand ? EXTRASAMPLE_UNASSALPHA : EXTRASAMPLE_UNSPECIFIED;
        errno = 0;
        bool set = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(m_width)) == 1 &&
                   TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(Height())) == 1 &&
                   TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, FactsOf(m_samples.type).Bits()) == 1 &&
                   TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, m_samples.channels) == 1 &&
                   (extra == 0 ||
                    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(extra), extraSamples) == 1) &&
                   TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                                m_samples.IsGrey() ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB) == 1 &&
                   TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1 &&
                   TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) == 1 &&
                   TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE) == 1 &&
                   TIFFSetField(tiff, TIFFTAG_PREDICTOR, TiffPredictorOf(m_samples)) == 1 &&
                   TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(m_stripRows)) == 1;
        // 8-bit samples leave SampleFormat at its default, unsigned, as the
        // words' files always have; wider ones name it.
        if (set && m_samples.type != SampleType::U8)
            set = TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, TiffSampleFormatOf(m_samples.type)) == 1;
        if (set && m_noData.has_value())
            set = TIFFMergeFieldInfo(tiff, kGdalNoDataField, 1) == 0 &&
                  TIFFSetField(tiff, TIFFTAG_GDAL_NODATA, GdalNoDataText(*m_noData).c_str()) == 1;
        if (set && m_georeference.has_value()) set = SetGeoTiffTags(tiff, *m_georeference);
        return set ? 0 : Failed();
    }

private:
    int WriteWords(const std::uint32_t* rows, std::ptrdiff_t stride, int count) override {
        return WordsAsSamples(m_samples, m_width, rows, stride, count,
                              [&](int n, auto toFile) { return TakeRows(n, toFile); });
    }

    int WriteSampleRows(const void* rows, std::ptrdiff_t strideBytes, int count) override {
        const auto* first = static_cast<const std::uint8_t*>(rows);
        return TakeRows(count,
                        [&](int i, std::uint8_t* out) { std::memcpy(out, first + i * strideBytes, m_rowBytes); });
    }

    int End() override {
        if (const int error = m_compression.Finish(); error != 0) return error;
        // The directory; TIFFClose would do the same but say nothing of a failure.
        errno = 0;
        if (TIFFFlush(m_tiff.get()) != 1) return Failed();
        m_tiff.reset();
        return 0;
    }

    // A compressor holds libdeflate's state and a strip's samples; a strip
    // its rows and, compressed, at most about as many bytes again.
    static CompressionCost Cost(std::size_t rowBytes, int stripRows) {
        const std::size_t stripBytes = rowBytes * static_cast<std::size_t>(stripRows);
        CompressionCost cost;
        cost.workerBytes = kDeflateStateBytes + stripBytes;
        cost.pieceBytes = 2 * stripBytes;
        cost.budgetBytes = CompressionBudgetBytes(rowBytes);
        return cost;
    }

    // The next `count` rows, each put into the strip being filled by
    // toStrip(i, out): 0 or an errno.
    template <typename ToStrip>
    int TakeRows(int count, ToStrip toStrip) {
        for (int i = 0; i < count; ++i) {
            toStrip(i, Slot());
            if (const int error = Taken(RowsWritten() + i); error != 0) return error;
        }
        return 0;
    }

    // Where the next row's samples go.
    std::uint8_t* Slot() {
        if (m_filling == nullptr) {
            m_filling = m_compression.Reuse();
            Strip& strip = *m_filling;
            strip.index = m_stripsTaken;
            strip.rows = 0;
            strip.pixels.resize(m_rowBytes * static_cast<std::size_t>(m_stripRows));
        }
        return m_filling->pixels.data() + m_rowBytes * static_cast<std::size_t>(m_filling->rows);
    }

    // Row `filled`, at Slot(), is in: the strip goes to be compressed once full.
    int Taken(int filled) {
        Strip& strip = *m_filling;
        ++strip.rows;
        if (strip.rows < m_stripRows && filled + 1 < Height()) return 0;
        ++m_stripsTaken;
        return m_compression.Submit(std::move(m_filling));
    }

    // libtiff appends the strip's bytes to the file and notes where they lie.
    int Emit(Strip& strip) {
        const auto size = static_cast<tmsize_t>(strip.compressedSize);
        errno = 0;
        if (TIFFWriteRawStrip(m_tiff.get(), strip.index, strip.compressed.get(), size) != size) return Failed();
        return 0;
    }

    // libtiff refused: a write's or seek's errno; ENOMEM when its memory ran
    // out (libtiff says so only in words, but its failed allocation leaves
    // errno ENOMEM, and errno is cleared before each call into it); else EIO.
    int Failed() const { return m_channel.Error() != 0 ? m_channel.Error() : errno == ENOMEM ? ENOMEM : EIO; }

    const int m_width;
    const SampleFormat m_samples;
    const std::optional<double> m_noData;
    const std::optional<OutputGeoReference> m_georeference;
    const std::size_t m_rowBytes;
    const int m_stripRows;
    std::uint32_t m_stripsTaken = 0;
    WritebackPacer m_writeback;
    TiffChannel m_channel;  // over the borrowed descriptor, paced by m_writeback
    TiffFile m_tiff;
    std::unique_ptr<Strip> m_filling;
    // Last, so that its workers stop before the rest goes.
    OrderedCompression<Strip, Compressor> m_compression;
};
}  // namespace

bool TiffNeedsBigTiff(std::int64_t width, std::int64_t height, int pixelBytes) {
    if (width <= 0 || height <= 0 || pixelBytes <= 0) return false;
    return static_cast<std::uint64_t>(width) >
           kLargestClassicTiffPixelBytes / static_cast<std::uint64_t>(pixelBytes) / static_cast<std::uint64_t>(height);
}

std::unique_ptr<PictureWriter> OpenTiffWriter(int descriptor, int width, int height, const WriterSettings& settings,
                                              int& error) {
    return StartedWriter<TiffWriter>(error, descriptor, width, height, settings);
}

}  // namespace orvane::codec
