// PictureWriter: a picture file written from the top down, a band of rows at
// a time, in the output format the batch command was asked for.
#pragma once

#include "base/SampleFormat.h"
#include "base/WorkerPool.h"
#include "codec/geo/GeoReference.h"  // OutputGeoReference, header only

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::codec {

enum class OutputFormat { Bmp, Png, Tiff, Jpeg };

// The format OUTPUT's extension names, in any case: .bmp, .png, .tif, .tiff,
// .jpg, .jpeg; BMP for any other extension or none.
OutputFormat FormatOfPath(std::string_view path);
// The format a --format value names (the same words, without the dot).
std::optional<OutputFormat> FormatNamed(std::string_view name);

// Empty when a width x height picture can be written as `format`; otherwise
// the reason, naming the formats that would take it.
std::string OutputSizeProblem(OutputFormat format, std::int64_t width, std::int64_t height);

// JPEG's quality, on libjpeg's scale, and its value when none is asked for.
inline constexpr int kLeastJpegQuality = 1;
inline constexpr int kMostJpegQuality = 100;
inline constexpr int kDefaultJpegQuality = 90;

struct WriterSettings {
    OutputFormat format = OutputFormat::Bmp;
    int jpegQuality = kDefaultJpegQuality;  // kLeastJpegQuality to kMostJpegQuality
    int threads = 1;                        // cores a writer may use to compress
    // The job's workers, shared with the slide; none: the writer starts
    // `threads` of its own.
    WorkerPool* pool = nullptr;
    // The samples WriteSamples takes, for the formats that keep a picture's
    // own format (PNG, TIFF); Write's words are 8-bit RGBA.
    SampleFormat samples{4, SampleType::U8};
    // The value that stands for "no picture here" in a picture without alpha,
    // named in the file where the format has a place for it (TIFF's
    // GDAL_NODATA); none when the picture has alpha.
    std::optional<double> noData;
    // Where the picture lies, written as GeoTIFF tags in a TIFF (the other
    // formats get a world file beside them, cli/GeoSidecars.h); none for a
    // picture of no known place.
    std::optional<OutputGeoReference> georeference;
    // The picture comes whole, through WriteBottomUp, rather than a band at a
    // time: a format that stores its rows from the bottom then writes in
    // order, and needs no file that seeks.
    bool wholePicture = false;
};

class PictureWriter {
public:
    virtual ~PictureWriter() = default;
    // The next `count` rows from the top, each `width` 32-bit pixels as a
    // bitmap section stores them (blue, green, red, alpha bytes; a word reads
    // 0xAARRGGBB), the first at `rows` and each `stride` words after the one
    // before. 0, or the errno of the failure (EIO when there is none).
    virtual int Write(const std::uint32_t* rows, std::ptrdiff_t stride, int count) = 0;
    // The next `count` rows in WriterSettings::samples' format, each
    // samples.RowBytes(width) bytes, the first at `rows` and each
    // `strideBytes` bytes after the one before: 0 or an errno. Only the
    // formats that keep samples take them (EINVAL from the others).
    virtual int WriteSamples(const void* rows, std::ptrdiff_t strideBytes, int count) {
        (void)rows, (void)strideBytes, (void)count;
        return EINVAL;
    }
    // Every row at once, as a bitmap section keeps them: the bottom row at
    // `bottomRow`, each row above `stride` words after the one below; in place
    // of any Write. 0 or an errno (EINVAL from a writer that takes only bands).
    virtual int WriteBottomUp(const std::uint32_t* bottomRow, std::ptrdiff_t stride) {
        (void)bottomRow, (void)stride;
        return EINVAL;
    }
    // Ends the file once every row is written: 0 or an errno. The file itself
    // is closed by whoever opened it (codec/PictureFile.h,
    // cli/OutputReplacement.h).
    virtual int Finish() = 0;
};

}  // namespace orvane::codec
