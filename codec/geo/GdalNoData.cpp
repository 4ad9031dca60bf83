// ReadGdalNoData over libtiff's tag interface. libtiff names GDAL_NODATA but
// does not know it: it keeps the tag as a field of the file's own type, its
// count passed along, unless someone registered it beforehand without one.
#include "codec/geo/GdalNoData.h"

#include "codec/geo/TiffTagValues.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace orvane::codec {

double GdalNoDataValue(const std::string& text) {
    std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return 0.0;
    // from_chars takes no plus sign; the number after one is positive.
    if (text[start] == '+') ++start;
    double value = 0.0;
    const char* first = text.data() + start;
    const std::from_chars_result read = std::from_chars(first, text.data() + text.size(), value);
    if (read.ec == std::errc::result_out_of_range)
        return *first == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return read.ec == std::errc() ? value : 0.0;
}

std::optional<double> ReadGdalNoData(TIFF* tiff) {
    if (tiff == nullptr) return std::nullopt;
    const TIFFField* field = TIFFFindField(tiff, TIFFTAG_GDAL_NODATA, TIFF_ANY);
    if (field == nullptr || TIFFFieldDataType(field) != TIFF_ASCII) return std::nullopt;
    std::string text;
    if (!TIFFFieldPassCount(field)) {
        const char* data = nullptr;
        if (TIFFGetField(tiff, TIFFTAG_GDAL_NODATA, &data) == 0) return std::nullopt;
        if (data != nullptr) text = data;
    } else {
        std::vector<char> values;
        if (ReadTagValues(tiff, TIFFTAG_GDAL_NODATA, TIFF_ASCII, values) != TagRead::Read) return std::nullopt;
        text.assign(values.begin(), values.end());
    }
    // The text ends at its terminating zero, or at its count without one.
    text = text.substr(0, text.find('\0'));
    return GdalNoDataValue(text);
}

std::string GdalNoDataText(double value) {
    if (std::isnan(value)) return "nan";
    char text[64];
    // Shortest that reads back as the same double: an integer has no point.
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

}  // namespace orvane::codec
