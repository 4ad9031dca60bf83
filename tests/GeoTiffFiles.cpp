// WriteGeoTiff: the GeoTIFF tags made known to libtiff for this one file
// (TIFFMergeFieldInfo), as libtiff writes no tag it does not know.
#include "GeoTiffFiles.h"

#include <tiffio.h>

namespace orvane::test {

namespace {
// Tags of variable length, the count passed before the values.
const TIFFFieldInfo kGeoTiffFields[] = {
    {33550, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelPixelScale")},
    {33922, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelTiepoint")},
    {34264, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelTransformation")},
    {34735, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_SHORT, FIELD_CUSTOM, 1, 1, const_cast<char*>("GeoKeyDirectory")},
};

// An empty vector counts as success and leaves its tag out. Otherwise the count goes first, as an
// int, then the pointer. TIFFSetField is variadic, so the compiler can't check that Value matches
// the tag's type in kGeoTiffFields: double for the first three, 16-bit for 34735.
template <typename Value>
bool SetIfAny(TIFF* tiff, std::uint32_t tag, const std::vector<Value>& values) {
    return values.empty() || TIFFSetField(tiff, tag, static_cast<int>(values.size()), values.data()) == 1;
}
}  // namespace

std::vector<std::uint16_t> GeoKeys(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& keys) {
    // Four header values, the last being the number of keys, then four per key: {{1024, 2}} gives
    // 1, 1, 0, 1, 1024, 0, 1, 2. Keys keep the caller's order, and GeoTIFF wants them ascending.
    std::vector<std::uint16_t> directory = {1, 1, 0, static_cast<std::uint16_t>(keys.size())};
    for (const auto& [key, value] : keys) directory.insert(directory.end(), {key, 0, 1, value});
    return directory;
}

bool WriteGeoTiff(const std::string& path, const GeoTiffSpec& spec) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr) return false;
    // Must precede the SetIfAny calls, which fail for unknown tags. Success is 0 here but 1 for
    // TIFFSetField; the 4 is the length of kGeoTiffFields.
    bool written = TIFFMergeFieldInfo(tiff, kGeoTiffFields, 4) == 0;
    written = written && TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, spec.width) == 1 &&
              TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, spec.height) == 1 &&
              TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) == 1 &&
              TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3) == 1 &&
              TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) == 1 &&
              TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1 &&
              TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 4) == 1;
    written = written && SetIfAny(tiff, 33550, spec.pixelScale) && SetIfAny(tiff, 33922, spec.tiepoints) &&
              SetIfAny(tiff, 34264, spec.transformation) && SetIfAny(tiff, 34735, spec.keyDirectory);
    // A pattern that changes along both axes, so that a slide of other
    // latitudes gives other bytes.
    std::vector<unsigned char> row(static_cast<std::size_t>(spec.width) * 3);
    // A failed tag or row ends the loop, but still reaches TIFFClose.
    for (int y = 0; written && y < spec.height; ++y) {
        for (int x = 0; x < spec.width; ++x) {
            // Scaled to the width, so at 16 wide the last column gets 15 * 255 / 16 = 239.
            row[x * 3] = static_cast<unsigned char>(x * 255 / spec.width);
            row[x * 3 + 1] = static_cast<unsigned char>(y * 255 / spec.height);
            row[x * 3 + 2] = static_cast<unsigned char>((x * 7 + y * 13) & 0xFF);
        }
        written = TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
    }
    // Closing also writes out pending strips and the tag directory, so the file is complete only
    // after this.
    TIFFClose(tiff);
    return written;
}

}  // namespace orvane::test
