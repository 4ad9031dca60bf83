// TIFF's predictors as the writer applies them, against libtiff's own: the
// same rows written by libtiff with its predictor and deflate give, inflated
// again, the very bytes PredictTiffRow gives, for every sample format.
#include "codec/tiff/TiffPredictor.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <tiffio.h>
#include <zlib.h>

using orvane::SampleFormat;
using orvane::SampleType;
using orvane::codec::PredictTiffRow;
using orvane::test::TempDir;

namespace {
using Bytes = std::vector<std::uint8_t>;

// Samples that cross every byte's wrap: extremes, 0, negatives and, for
// floats, NaN and the infinities, among values that change from pixel to pixel.
Bytes Rows(SampleFormat format, int width, int height) {
    const std::size_t samples = static_cast<std::size_t>(width) * height * format.channels;
    Bytes bytes(samples * format.SampleBytes());
    std::uint32_t state = 99;
    for (std::size_t i = 0; i < samples; ++i) {
        state = state * 1103515245u + 12345u;
        const std::uint32_t r = state >> 8;
        std::uint8_t* at = bytes.data() + i * format.SampleBytes();
        switch (format.type) {
            case SampleType::U8: *at = static_cast<std::uint8_t>(i % 5 == 0 ? 255 * (i % 2) : r); break;
            case SampleType::U16: {
                const auto v = static_cast<std::uint16_t>(i % 5 == 0 ? 65535 * (i % 2) : r);
                std::memcpy(at, &v, 2);
                break;
            }
            case SampleType::I16: {
                const std::int16_t kinds[] = {-32768, 32767, 0, -1, static_cast<std::int16_t>(r)};
                std::memcpy(at, &kinds[i % 5], 2);
                break;
            }
            case SampleType::F32: {
                const float kinds[] = {std::numeric_limits<float>::quiet_NaN(),
                                       -std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::max(),
                                       0.0f,
                                       -0.0f,
                                       std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::denorm_min(),
                                       static_cast<float>(static_cast<std::int32_t>(r) - 8000000) / 16.0f};
                std::memcpy(at, &kinds[i % 8 == 7 || (i / 8) % 2 ? 7 : i % 8], 4);
                break;
            }
            case SampleType::I32: {
                const std::int32_t kinds[] = {std::numeric_limits<std::int32_t>::lowest(),
                                              std::numeric_limits<std::int32_t>::max(), 0, -1,
                                              static_cast<std::int32_t>(state)};
                std::memcpy(at, &kinds[i % 5], 4);
                break;
            }
            case SampleType::U32: {
                const std::uint32_t v = i % 5 == 0 ? 0xFFFFFFFFu * (i % 2) : state;
                std::memcpy(at, &v, 4);
                break;
            }
            case SampleType::F64: {
                const double kinds[] = {std::numeric_limits<double>::quiet_NaN(),
                                        -std::numeric_limits<double>::max(),
                                        std::numeric_limits<double>::max(),
                                        0.0,
                                        -0.0,
                                        std::numeric_limits<double>::infinity(),
                                        std::numeric_limits<double>::denorm_min(),
                                        (static_cast<double>(state) - 2147483648.0) / 4096.0 + r * 1e-12};
                std::memcpy(at, &kinds[i % 8 == 7 || (i / 8) % 2 ? 7 : i % 8], 8);
                break;
            }
        }
    }
    return bytes;
}

// libtiff's strip for `rows`: written with its predictor and deflate, read
// back raw and inflated.
Bytes LibtiffPredicted(const TempDir& dir, SampleFormat format, int width, int height, Bytes rows) {
    const std::string path = dir.File("libtiff.tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(tiff, nullptr);
    if (tiff == nullptr) return {};
    const auto sampleFormat = static_cast<std::uint16_t>(orvane::FactsOf(format.type).kind);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8 * format.SampleBytes());
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, format.channels);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, sampleFormat);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, format.IsGrey() ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    if (format.HasAlpha()) {
        const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_PREDICTOR, orvane::codec::TiffPredictorOf(format));
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(height));
    EXPECT_EQ(TIFFWriteEncodedStrip(tiff, 0, rows.data(), static_cast<tmsize_t>(rows.size())),
              static_cast<tmsize_t>(rows.size()));
    TIFFClose(tiff);

    tiff = TIFFOpen(path.c_str(), "r");
    EXPECT_NE(tiff, nullptr);
    if (tiff == nullptr) return {};
    Bytes raw(static_cast<std::size_t>(TIFFRawStripSize(tiff, 0)));
    EXPECT_EQ(TIFFReadRawStrip(tiff, 0, raw.data(), static_cast<tmsize_t>(raw.size())),
              static_cast<tmsize_t>(raw.size()));
    TIFFClose(tiff);
    Bytes inflated(rows.size());
    uLongf size = static_cast<uLongf>(inflated.size());
    EXPECT_EQ(uncompress(inflated.data(), &size, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
    EXPECT_EQ(size, inflated.size());
    return inflated;
}
}  // namespace

TEST(TiffPredictor, SameBytesAsLibtiffForEverySampleFormat) {
    TempDir dir;
    const int width = 13, height = 4;
    for (const orvane::SampleTypeFacts& facts : orvane::kSampleTypes)
        for (int channels = 1; channels <= 4; ++channels) {
            const SampleFormat format{channels, facts.type};
            SCOPED_TRACE(orvane::Described(format));
            const Bytes rows = Rows(format, width, height);
            Bytes ours(rows.size());
            const std::size_t rowBytes = format.RowBytes(width);
            for (int y = 0; y < height; ++y)
                PredictTiffRow(format, rows.data() + y * rowBytes, width, ours.data() + y * rowBytes);
            const Bytes theirs = LibtiffPredicted(dir, format, width, height, rows);
            ASSERT_EQ(ours.size(), theirs.size());
            for (std::size_t i = 0; i < ours.size(); ++i)
                if (ours[i] != theirs[i]) {
                    ADD_FAILURE() << "first difference at byte " << i % rowBytes << " of row " << i / rowBytes << ": "
                                  << int(ours[i]) << " here, " << int(theirs[i]) << " from libtiff";
                    break;
                }
        }
}
