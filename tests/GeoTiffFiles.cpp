// WriteGeoTiff: the GeoTIFF tags made known to libtiff for this one file
// (TIFFMergeFieldInfo), as libtiff writes no tag it does not know.
#include "GeoTiffFiles.h"

#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace orvane::test {

namespace {
// Tags of variable length, the count passed before the values.
const TIFFFieldInfo kGeoTiffFields[] = {
    {33550, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelPixelScale")},
    {33922, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelTiepoint")},
    {34264, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelTransformation")},
    {34735, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_SHORT, FIELD_CUSTOM, 1, 1, const_cast<char*>("GeoKeyDirectory")},
    {34736, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("GeoDoubleParams")},
};
// GDAL_NODATA, ASCII of any length, as GDAL registers it.
const TIFFFieldInfo kGdalNoDataField[] = {
    {TIFFTAG_GDAL_NODATA, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_ASCII, FIELD_CUSTOM, 1, 0,
     const_cast<char*>("GDALNoDataValue")},
};

// The pattern of every picture here: it changes along both axes, so that a
// slide of other latitudes gives other bytes.
void PatternRow(int width, int height, int y, unsigned char* row) {
    for (int x = 0; x < width; ++x) {
        row[x * 3] = static_cast<unsigned char>(x * 255 / width);
        row[x * 3 + 1] = static_cast<unsigned char>(y * 255 / height);
        row[x * 3 + 2] = static_cast<unsigned char>((x * 7 + y * 13) & 0xFF);
    }
}

// Heights of a slope rising to the east and falling to the south, below and
// above sea level.
void HeightRow(int width, int y, unsigned char* row) {
    for (int x = 0; x < width; ++x) {
        const auto height = static_cast<std::int16_t>(x * 40 - y * 25 - 100);
        std::memcpy(row + 2 * x, &height, 2);
    }
}

void Put(std::vector<unsigned char>& bytes, std::size_t at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

void Append(std::vector<unsigned char>& bytes, std::uint64_t value, int size) {
    bytes.resize(bytes.size() + size);
    Put(bytes, bytes.size() - size, value, size);
}

RawTiffEntry Entry(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint64_t value, int size) {
    RawTiffEntry entry{tag, type, count, {}, 0};
    for (std::uint32_t i = 0; i < count; ++i) Append(entry.values, value, size);
    return entry;
}

template <typename Value>
bool SetIfAny(TIFF* tiff, std::uint32_t tag, const std::vector<Value>& values) {
    return values.empty() || TIFFSetField(tiff, tag, static_cast<int>(values.size()), values.data()) == 1;
}

// The page `spec.further` names, after the picture's: a mask masks the
// picture's left half, as GDAL's 1-bit masks hold it (1 where it shows).
bool WriteFurtherPage(TIFF* tiff, const GeoTiffSpec& spec) {
    if (TIFFWriteDirectory(tiff) != 1) return false;
    const bool mask = spec.further != FurtherPage::Page;
    const bool half = spec.further == FurtherPage::OverviewMask || spec.further == FurtherPage::SmallMask;
    const int width = half ? spec.width / 2 : spec.width, height = half ? spec.height / 2 : spec.height;
    std::uint32_t type = mask ? FILETYPE_MASK : FILETYPE_PAGE;
    if (spec.further == FurtherPage::OverviewMask) type |= FILETYPE_REDUCEDIMAGE;
    if (TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, type) != 1 || TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width) != 1 ||
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height) != 1 ||
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, mask ? 1 : 8) != 1 ||
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, mask ? 1 : 3) != 1 ||
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, mask ? PHOTOMETRIC_MASK : PHOTOMETRIC_RGB) != 1 ||
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE) != 1 ||
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) != 1 ||
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height) != 1)
        return false;
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        if (mask) {
            std::fill(row.begin(), row.end(), 0);
            for (int x = width / 2; x < width; ++x) row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        } else {
            PatternRow(width, height, height - 1 - y, row.data());
        }
        if (TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) != 1) return false;
    }
    return true;
}
}  // namespace

std::vector<std::uint16_t> GeoKeys(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& keys) {
    // Four header values, the last being the number of keys, then four per key: {{1024, 2}} gives
    // 1, 1, 0, 1, 1024, 0, 1, 2. Keys keep the caller's order, and GeoTIFF wants them ascending.
    std::vector<std::uint16_t> directory = {1, 1, 0, static_cast<std::uint16_t>(keys.size())};
    for (const auto& [key, value] : keys) directory.insert(directory.end(), {key, 0, 1, value});
    return directory;
}

std::vector<std::uint16_t> GeoKeys(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& keys,
                                   const std::vector<std::pair<std::uint16_t, double>>& doubles,
                                   std::vector<double>& params) {
    // The directory's keys in increasing order, as GeoTIFF keeps them.
    std::vector<std::array<std::uint16_t, 4>> entries;
    for (const auto& [key, value] : keys) entries.push_back({key, 0, 1, value});
    for (const auto& [key, value] : doubles) {
        entries.push_back({key, 34736, 1, static_cast<std::uint16_t>(params.size())});
        params.push_back(value);
    }
    std::sort(entries.begin(), entries.end());
    std::vector<std::uint16_t> directory = {1, 1, 0, static_cast<std::uint16_t>(entries.size())};
    for (const auto& entry : entries) directory.insert(directory.end(), entry.begin(), entry.end());
    return directory;
}

bool WriteGeoTiff(const std::string& path, const GeoTiffSpec& spec) {
    TIFF* tiff = TIFFOpen(path.c_str(), spec.mode);
    if (tiff == nullptr) return false;
    bool written = TIFFMergeFieldInfo(tiff, kGeoTiffFields, 5) == 0;
    written = written && TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, spec.width) == 1 &&
              TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, spec.height) == 1 &&
              TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, spec.heights ? 16 : 8) == 1 &&
              TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, spec.heights ? 1 : 3) == 1 &&
              TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, spec.heights ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB) == 1 &&
              (!spec.heights || TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_INT) == 1) &&
              TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1 &&
              TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 4) == 1;
    written = written && SetIfAny(tiff, 33550, spec.pixelScale) && SetIfAny(tiff, 33922, spec.tiepoints) &&
              SetIfAny(tiff, 34264, spec.transformation) && SetIfAny(tiff, 34735, spec.keyDirectory) &&
              SetIfAny(tiff, 34736, spec.doubleParams);
    // Known to this file alone, so that a reader in the same process meets
    // the tag as libtiff keeps a tag it does not know.
    if (written && spec.gdalNoData != nullptr)
        written = TIFFMergeFieldInfo(tiff, kGdalNoDataField, 1) == 0 &&
                  TIFFSetField(tiff, TIFFTAG_GDAL_NODATA, spec.gdalNoData) == 1;
    // Its offset filled in by libtiff as the next directory is written.
    std::uint64_t subIfd = 0;
    if (written && spec.further == FurtherPage::SubIfdMask)
        written = TIFFSetField(tiff, TIFFTAG_SUBIFD, 1, &subIfd) == 1;
    std::vector<unsigned char> row(static_cast<std::size_t>(spec.width) * 3);
    for (int y = 0; written && y < spec.height; ++y) {
        if (spec.heights)
            HeightRow(spec.width, y, row.data());
        else
            PatternRow(spec.width, spec.height, y, row.data());
        written = TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
    }
    if (written && spec.further != FurtherPage::None) written = WriteFurtherPage(tiff, spec);
    TIFFClose(tiff);
    return written;
}

RawTiffEntry DoublesEntry(std::uint16_t tag, const std::vector<double>& values) {
    RawTiffEntry entry{tag, TIFF_DOUBLE, static_cast<std::uint32_t>(values.size()), {}, 0};
    for (double value : values) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Append(entry.values, bits, 8);
    }
    return entry;
}

RawTiffEntry ShortsEntry(std::uint16_t tag, const std::vector<std::uint16_t>& values) {
    RawTiffEntry entry{tag, TIFF_SHORT, static_cast<std::uint32_t>(values.size()), {}, 0};
    for (std::uint16_t value : values) Append(entry.values, value, 2);
    return entry;
}

std::vector<unsigned char> RawGeoTiff(int width, int height, const std::vector<RawTiffEntry>& entries) {
    const std::uint32_t stripBytes = static_cast<std::uint32_t>(width) * height * 3;
    // Header, then the strip, then the directory, then the values that do not
    // fit in their entries.
    constexpr std::uint32_t kStripAt = 8;
    std::vector<RawTiffEntry> all = {
        Entry(TIFFTAG_IMAGEWIDTH, TIFF_LONG, 1, static_cast<std::uint32_t>(width), 4),
        Entry(TIFFTAG_IMAGELENGTH, TIFF_LONG, 1, static_cast<std::uint32_t>(height), 4),
        Entry(TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, 3, 8, 2),
        Entry(TIFFTAG_COMPRESSION, TIFF_SHORT, 1, COMPRESSION_NONE, 2),
        Entry(TIFFTAG_PHOTOMETRIC, TIFF_SHORT, 1, PHOTOMETRIC_RGB, 2),
        Entry(TIFFTAG_STRIPOFFSETS, TIFF_LONG, 1, kStripAt, 4),
        Entry(TIFFTAG_SAMPLESPERPIXEL, TIFF_SHORT, 1, 3, 2),
        Entry(TIFFTAG_ROWSPERSTRIP, TIFF_LONG, 1, static_cast<std::uint32_t>(height), 4),
        Entry(TIFFTAG_STRIPBYTECOUNTS, TIFF_LONG, 1, stripBytes, 4),
        Entry(TIFFTAG_PLANARCONFIG, TIFF_SHORT, 1, PLANARCONFIG_CONTIG, 2),
    };
    all.insert(all.end(), entries.begin(), entries.end());
    std::stable_sort(all.begin(), all.end(),
                     [](const RawTiffEntry& a, const RawTiffEntry& b) { return a.tag < b.tag; });

    std::vector<unsigned char> bytes = {'I', 'I', 42, 0};
    const std::uint32_t directoryAt = kStripAt + stripBytes + (stripBytes & 1);
    Append(bytes, directoryAt, 4);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        PatternRow(width, height, y, row.data());
        bytes.insert(bytes.end(), row.begin(), row.end());
    }
    bytes.resize(directoryAt);
    Append(bytes, all.size(), 2);
    std::size_t valuesAt = directoryAt + 2 + all.size() * 12 + 4;
    std::vector<unsigned char> values;
    for (const RawTiffEntry& entry : all) {
        Append(bytes, entry.tag, 2);
        Append(bytes, entry.type, 2);
        Append(bytes, entry.count, 4);
        std::vector<unsigned char> field(4, 0);
        if (entry.offset != 0) {
            Put(field, 0, entry.offset, 4);
        } else if (entry.values.size() <= 4) {
            std::copy(entry.values.begin(), entry.values.end(), field.begin());
        } else {
            Put(field, 0, valuesAt + values.size(), 4);
            values.insert(values.end(), entry.values.begin(), entry.values.end());
            if (values.size() % 2 != 0) values.push_back(0);  // each value starts on a word
        }
        bytes.insert(bytes.end(), field.begin(), field.end());
    }
    Append(bytes, 0, 4);  // no next directory
    bytes.insert(bytes.end(), values.begin(), values.end());
    return bytes;
}

}  // namespace orvane::test
