// SlidGeoReference: the output's placement worked out from the input's and the
// latitudes the slide used, and the GeoKeys its TIFF is written with.
#include "codec/geo/SlidGeoReference.h"

#include "codec/geo/CoordinateSystem.h"
#include "codec/geo/GdalNoData.h"
#include "codec/geo/GeoTiffTags.h"
#include "codec/geo/WorldFile.h"

#include <array>
#include <charconv>
#include <map>

namespace orvane::codec {

namespace {
// `text` as XML character data.
std::string XmlEscaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '&')
            escaped += "&amp;";
        else if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else
            escaped += c;
    }
    return escaped;
}

// The shortest decimal that reads back as `value`, in the C locale's form.
std::string Decimal(double value) {
    char text[64];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

// The keys of `directory` (a version 1 GeoKey directory, read before) with
// `key` given the short `value`, in the key order GeoTIFF asks for; the keys
// that point into the double and ASCII values keep their places there.
std::vector<std::uint16_t> WithKey(const std::vector<std::uint16_t>& directory, std::uint16_t key,
                                   std::uint16_t value) {
    std::map<std::uint16_t, std::array<std::uint16_t, 3>> entries;
    const std::size_t count = directory.size() >= 4 ? directory[3] : 0;
    for (std::size_t i = 0; i < count && 4 + 4 * i + 3 < directory.size(); ++i) {
        const std::uint16_t* entry = directory.data() + 4 + 4 * i;
        entries.emplace(entry[0], std::array<std::uint16_t, 3>{entry[1], entry[2], entry[3]});
    }
    entries[key] = {0, 1, value};
    std::vector<std::uint16_t> keys = {1, directory.size() >= 4 ? directory[1] : std::uint16_t{1},
                                       directory.size() >= 4 ? directory[2] : std::uint16_t{0},
                                       static_cast<std::uint16_t>(entries.size())};
    for (const auto& [number, entry] : entries) keys.insert(keys.end(), {number, entry[0], entry[1], entry[2]});
    return keys;
}
}  // namespace

namespace {
// The input's units in a degree of latitude; 1 when its rows are measured in
// degrees (the quotient of a number by itself is exactly 1).
double UnitsPerDegree(const GeoReference& input) {
    if (input.rows.rowDegrees == 0.0) return 1.0;
    return input.placement.pixelHeight / input.rows.rowDegrees;
}
}  // namespace

double UnitsOfDegrees(const GeoReference& input, double degrees) {
    const double units = UnitsPerDegree(input);
    return units == 1.0 ? degrees : degrees * units;
}

double NorthingOfLatitude(const GeoReference& input, double latitude) {
    // In degrees the latitude is its own northing, kept to the last bit.
    if (UnitsPerDegree(input) == 1.0 && input.placement.top == input.rows.top) return latitude;
    return input.placement.top + (latitude - input.rows.top) * UnitsPerDegree(input);
}

OutputGeoReference SlidGeoReference(const GeoReference& input, const SlidBand& band, bool tiff) {
    OutputGeoReference output;
    output.placement.west = input.placement.west;
    output.placement.pixelWidth = input.placement.pixelWidth;
    output.placement.top = NorthingOfLatitude(input, band.outTop);
    // The rows' height the slide used: the file's own when it gave both edges
    // (the band worked out from it would differ in the last bits), otherwise
    // the typed band's over the rows.
    output.placement.pixelHeight =
        band.fileRows ? input.placement.pixelHeight : UnitsOfDegrees(input, (band.top - band.bottom) / band.height);
    output.coordinateSystem = input.coordinateSystem;
    CoordinateSystem& stated = output.coordinateSystem;
    if (!tiff) {
        // A world file and a ".prj", and for a system other than WGS 84's
        // degrees GDAL's sidecar, with the code PROJ identifies it with
        // (cli/GeoSidecars.h).
        DescribeParts(stated, kSystemEsriWkt | kDegreesWgs84);
        if (!stated.degreesWgs84) DescribeParts(stated, kSystemWkt | kIdentifiedCode);
        return output;
    }
    if (input.system.keys.empty()) DescribeParts(stated, kDegreesWgs84);
    if (input.system.keys.empty() && !stated.degreesWgs84) DescribeParts(stated, kIdentifiedCode);
    if (!input.system.keys.empty()) {
        output.system = input.system;
    } else if (stated.degreesWgs84) {
        output.system.keys = WithKey({}, kGTModelTypeGeoKey, kModelTypeGeographic);
        output.system.keys = WithKey(output.system.keys, kGeographicTypeGeoKey, kGeographicWgs84);
        output.system.keys = WithKey(output.system.keys, kGeogAngularUnitsGeoKey, kAngularDegree);
    } else if (stated.epsgCode != 0) {
        // A sidecar's system that is an EPSG one: its code says it all.
        const auto code = static_cast<std::uint16_t>(stated.epsgCode);
        output.system.keys =
            WithKey({}, kGTModelTypeGeoKey, stated.geographic ? kModelTypeGeographic : kModelTypeProjected);
        output.system.keys =
            WithKey(output.system.keys, stated.geographic ? kGeographicTypeGeoKey : kProjectedCSTypeGeoKey, code);
    } else {
        // No key names it (an IAU system, one of the user's own): the tags
        // keep the placement alone and GDAL's sidecar states the system.
        DescribeParts(stated, kSystemWkt);
        output.systemInSidecar = true;
    }
    // The placement names the corners of pixels, whatever the input named.
    output.system.keys = WithKey(output.system.keys, kGTRasterTypeGeoKey, kRasterPixelIsArea);
    return output;
}

std::string WorldFileText(const PixelPlacement& placement) {
    // C and F name the centre of the top-left pixel.
    const double numbers[6] = {placement.pixelWidth,
                               0.0,
                               0.0,
                               -placement.pixelHeight,
                               placement.west + 0.5 * placement.pixelWidth,
                               placement.top - 0.5 * placement.pixelHeight};
    std::string text;
    for (double number : numbers) text += Decimal(number + 0.0) + "\n";  // + 0.0: no "-0"
    return text;
}

std::string WorldFileNameFor(const std::string& path) { return WorldFileNames(path).front(); }

std::string PrjNameFor(const std::string& path) { return PrjNames(path).front(); }

std::string PamText(const CoordinateSystem* system, std::optional<double> noData, int bands) {
    std::string text = "<PAMDataset>\n";
    if (system != nullptr)
        text +=
            "  <SRS dataAxisToSRSAxisMapping=\"" + system->axisMapping + "\">" + XmlEscaped(system->wkt) + "</SRS>\n";
    for (int band = 1; noData && band <= bands; ++band)
        text += "  <PAMRasterBand band=\"" + std::to_string(band) + "\">\n    <NoDataValue>" + GdalNoDataText(*noData) +
                "</NoDataValue>\n  </PAMRasterBand>\n";
    return text + "</PAMDataset>\n";
}

}  // namespace orvane::codec
