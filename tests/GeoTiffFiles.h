// GeoTIFFs made on the spot for the georeference tests: an RGB picture with
// whichever GeoTIFF tags a case asks for, written with libtiff.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orvane::test {

struct GeoTiffSpec {
    int width = 16;
    int height = 8;
    // Each tag is written only when not empty.
    std::vector<double> pixelScale;
    std::vector<double> tiepoints;
    std::vector<double> transformation;
    std::vector<std::uint16_t> keyDirectory;
};

// A version 1 GeoKey directory holding `keys`, each (key, short value) in the
// directory itself.
std::vector<std::uint16_t> GeoKeys(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& keys);

// The picture written to `path`; false when libtiff could not write it.
bool WriteGeoTiff(const std::string& path, const GeoTiffSpec& spec);

}  // namespace orvane::test
