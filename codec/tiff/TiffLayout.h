// How a TIFF page's samples are laid out, judged from its tags in one place:
// which pages the sample reader takes at their own depth, which only the
// colour-word reader (libtiff's RGBA interface) reads, and which hold numbers
// no reader here takes (signed or float samples of other sizes). The
// colour-word readers ask it too, so that a height map is never shown as
// colours.
#pragma once

#include "base/SampleFormat.h"

#include <tiffio.h>

#include <cstdint>

namespace orvane::codec {

enum class TiffRoad {
    Samples,      // read here sample by sample, at the file's depth
    Words,        // 8-bit colour the RGBA interface reads (palette, YCbCr, CMYK, 1-bit, ...)
    NotAPicture,  // samples that are numbers no reader here takes
};

struct TiffLayout {
    TiffRoad road = TiffRoad::NotAPicture;
    // What the reader gives: the file's own format on the Samples road, 8-bit
    // RGB or RGBA on the Words road.
    SampleFormat format;
    int fileSamples = 0;  // samples a pixel in the file, extra ones included
    bool separatePlanes = false;
    bool minIsWhite = false;
    bool bottomUp = false;  // stored from the bottom-left corner, the bottom row first
    bool premultiplied = false;  // alpha associated with the colour
};

// True when the page's samples are signed or floating-point numbers (heights,
// not colours); LogLuv, whose floats libtiff turns to colour, is not.
bool HoldsQuantities(TIFF* tiff);

// The current page of `tiff` judged.
TiffLayout TiffLayoutOf(TIFF* tiff);

}  // namespace orvane::codec
