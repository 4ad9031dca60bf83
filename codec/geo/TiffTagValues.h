// A TIFF tag's values as libtiff hands out a field it keeps with its count
// passed along (the GeoTIFF tags, GDAL's), in one place for every reader of
// such tags: the count comes as 16 or 32 bits by the field's own read count.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <vector>

namespace orvane::codec {

enum class TagRead { Absent, Read, OtherType };

// The values of `tag` in the page, when the file gives them as `type`.
template <typename Value>
TagRead ReadTagValues(TIFF* tiff, std::uint32_t tag, TIFFDataType type, std::vector<Value>& values) {
    const TIFFField* field = TIFFFindField(tiff, tag, TIFF_ANY);
    if (field == nullptr) return TagRead::Absent;
    if (!TIFFFieldPassCount(field) || TIFFFieldDataType(field) != type) return TagRead::OtherType;
    const Value* data = nullptr;
    std::uint32_t count = 0;
    int fetched = 0;
    if (TIFFFieldReadCount(field) == TIFF_VARIABLE2) {
        fetched = TIFFGetField(tiff, tag, &count, &data);
    } else {
        std::uint16_t shortCount = 0;
        fetched = TIFFGetField(tiff, tag, &shortCount, &data);
        count = shortCount;
    }
    if (fetched == 0) return TagRead::Absent;
    if (data == nullptr) count = 0;
    values.assign(data, data + count);
    return TagRead::Read;
}

}  // namespace orvane::codec
