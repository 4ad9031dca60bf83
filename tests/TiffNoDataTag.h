// GDAL_NODATA for the tests' own libtiff readers: libtiff names the tag but
// does not know it, and an unknown ASCII tag cannot be read back as text.
#pragma once

#include <tiffio.h>

namespace orvane::test {

// Registers GDAL_NODATA as GDAL registers it (ASCII, any length) in every
// TIFF opened from now on, once for the process.
inline void KnowGdalNoData() {
    static const TIFFFieldInfo kField[] = {
        {TIFFTAG_GDAL_NODATA, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_ASCII, FIELD_CUSTOM, 1, 0,
         const_cast<char*>("GDALNoDataValue")},
    };
    static TIFFExtendProc previous = nullptr;
    static const bool registered = [] {
        previous = TIFFSetTagExtender([](TIFF* tiff) {
            TIFFMergeFieldInfo(tiff, kField, 1);
            if (previous != nullptr) previous(tiff);
        });
        return true;
    }();
    (void)registered;
}

}  // namespace orvane::test
