// The GDAL_NODATA tag (42113) of a TIFF page: the value that marks its pixels
// holding no data, stored as ASCII text, one value for every band.
#pragma once

#include <tiffio.h>

#include <optional>
#include <string>

namespace orvane::codec {

// The tag's value as GDAL reads it: a decimal number with any leading
// blanks, "nan", "inf" or "-inf" (in any case); text after the number is
// ignored, and text with no number at all reads as 0. None for a page
// without the tag, and for null.
std::optional<double> ReadGdalNoData(TIFF* tiff);

// The number at the start of `text`, read as above.
double GdalNoDataValue(const std::string& text);

// A no-data value as GDAL_NODATA's text, and a PAM sidecar's <NoDataValue>:
// "nan" for NaN, an integer without a decimal point ("-9999"), else the
// shortest decimal that reads back as the same double ("0.1",
// "-3.4028234663852886e+38").
std::string GdalNoDataText(double value);

}  // namespace orvane::codec
