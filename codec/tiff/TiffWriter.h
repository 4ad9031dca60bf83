// The batch command's TIFF output: the picture's own samples (8-bit RGBA
// words, or any SampleFormat: grey or RGB, then every other band, each named
// in ExtraSamples as unassociated alpha or unspecified data, 8, 16 or 32 bits
// unsigned, signed 16- or 32-bit, 32- or 64-bit float), deflated in
// strips with TIFF's predictor, written from the top; BigTIFF when a classic
// TIFF's 32-bit offsets might not reach the end.
#pragma once

#include "codec/PictureWriter.h"
#include "codec/geo/GdalNoData.h"  // GdalNoDataText, the tag's text

#include <cstdint>
#include <memory>
#include <string>

namespace orvane::codec {

// Whether a width x height picture is written as BigTIFF: decided from its
// uncompressed size, since the compressed size is known only at the end.
// `pixelBytes`: a pixel's bytes (4 for 8-bit RGBA).
bool TiffNeedsBigTiff(std::int64_t width, std::int64_t height, int pixelBytes = 4);

// The table of formats' opener (codec/OutputFormats.h), for a file that
// seeks (the header's last fields are written at the end). Null, with
// `error` set to an errno, when it cannot. settings.samples says what
// WriteSamples takes; settings.noData, when set, is written as GDAL_NODATA.
std::unique_ptr<PictureWriter> OpenTiffWriter(int descriptor, int width, int height, const WriterSettings& settings,
                                              int& error);

}  // namespace orvane::codec
