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

}  // namespace orvane::codec
