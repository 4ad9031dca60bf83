// How a TIFF page's samples are laid out, judged from its tags in one place
// for every reader: which pages the sample reader takes at their own depth,
// which only the colour-word road (libtiff's RGBA interface) reads, and which
// hold numbers or samples no reader here takes. The colour-word readers (the
// batch command's rows and the dialog's whole picture, codec/tiff/TiffPixels.h)
// take their verdict from the same judgement, so that no page is a picture
// to one road and damaged to the other, and a height map is never shown as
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
    bool bottomUp = false;       // stored from the bottom-left corner, the bottom row first
    bool premultiplied = false;  // alpha associated with the colour

    // The colour-word road. Signed or floating-point samples (heights, not
    // colours; LogLuv, whose floats libtiff turns to colour, is not) and
    // samples wider than the RGBA interface reads (16 bits) are no colours
    // to show: false for those.
    bool quantities = false;
    bool colourWords = false;
    // 16-bit grey stored top row first in contiguous samples, with or without
    // alpha (format.HasAlpha()): read sample by sample, since the RGBA
    // interface brings it down by its top byte alone.
    bool grey16 = false;
    // The first extra sample is tagged as straight alpha, which the RGBA
    // interface would premultiply as it reads.
    bool straightAlpha = false;
};

// The current page of `tiff` judged.
TiffLayout TiffLayoutOf(TIFF* tiff);

}  // namespace orvane::codec
