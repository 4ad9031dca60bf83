// GeoTIFFs made on the spot for the georeference tests: an RGB picture (or a
// signed 16-bit elevation raster) with
// whichever GeoTIFF tags a case asks for, written with libtiff; and, for the
// tags libtiff would never write (a count larger than the file, values
// beyond its end, a tag twice), one whose directory is written here byte by
// byte.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orvane::test {

enum class FurtherPage {
    None,
    Mask,          // of the picture's size, next in the chain of pages
    SubIfdMask,    // the same, as the picture's SubIFD
    OverviewMask,  // mask and reduced, of half the size: an overview's
    SmallMask,     // a mask, not reduced, of half the size: no mask of the picture
    Page,          // a second picture of the same size, no mask
};

struct GeoTiffSpec {
    int width = 16;
    int height = 8;
    // Each tag is written only when not empty.
    std::vector<double> pixelScale;
    std::vector<double> tiepoints;
    std::vector<double> transformation;
    std::vector<std::uint16_t> keyDirectory;
    // libtiff's mode: "w" little-endian, "wb" big-endian, "w8" BigTIFF.
    const char* mode = "w";
    // Heights in signed 16-bit grey, as a DEM holds them, rather than colours.
    bool heights = false;
    // GDAL_NODATA's text, written when given.
    const char* gdalNoData = nullptr;
    // The values of the GeoKeys kept as doubles (GeoDoubleParams).
    std::vector<double> doubleParams = {};
    // A page after the picture's, as GDAL keeps an internal mask (1 bit a
    // pixel, NewSubfileType mask), unless it is a Page.
    FurtherPage further = FurtherPage::None;
};

// A version 1 GeoKey directory holding `keys`, each (key, short value) in the
// directory itself.
std::vector<std::uint16_t> GeoKeys(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& keys);
// The same with `doubles` besides, each (key, value) kept in GeoDoubleParams,
// whose values are appended to `params` in their order.
std::vector<std::uint16_t> GeoKeys(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& keys,
                                   const std::vector<std::pair<std::uint16_t, double>>& doubles,
                                   std::vector<double>& params);

// The picture written to `path`; false when libtiff could not write it.
bool WriteGeoTiff(const std::string& path, const GeoTiffSpec& spec);

// One entry of a directory written byte by byte: its tag, type and count, and
// the values' bytes, kept in the entry when they fit in its four bytes and
// after the directory otherwise, unless `offset` says where the entry points
// instead.
struct RawTiffEntry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::vector<unsigned char> values;
    std::uint32_t offset = 0;  // 0: where the values are written
};
// An entry of `values` as DOUBLEs (type 12), or as SHORTs (type 3).
RawTiffEntry DoublesEntry(std::uint16_t tag, const std::vector<double>& values);
RawTiffEntry ShortsEntry(std::uint16_t tag, const std::vector<std::uint16_t>& values);

// A little-endian TIFF of an 8-bit RGB picture in one strip, as WriteGeoTiff
// writes it, with `entries` among the picture's own, in the order of their
// tags (those of one tag in the order given).
std::vector<unsigned char> RawGeoTiff(int width, int height, const std::vector<RawTiffEntry>& entries);

}  // namespace orvane::test
