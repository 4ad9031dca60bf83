// How a TIFF page's samples are laid out, judged from its tags in one place
// for every reader: which pages the sample reader takes at their own depth,
// which only the colour-word road (libtiff's RGBA interface) reads, and which
// hold what no reader here takes, said in a few words. The colour-word
// readers (the batch command's rows and the dialog's whole picture,
// codec/tiff/TiffWords.h) take their verdict from the same judgement, and
// read the sample reader's pages through it, so that no page is a picture to
// one road and damaged to the other, the same picture gives the same colours
// however its file stores it, and a height map is never shown as colours.
#pragma once

#include "base/SampleFormat.h"

#include <tiffio.h>

#include <cstdint>

namespace orvane::codec {

enum class TiffRoad {
    Samples,      // grey or RGB, read here sample by sample, at the file's depth
    Words,        // 8-bit colour only the RGBA interface reads (palette, YCbCr, CMYK, LogLuv, ...)
    NotAPicture,  // what no reader here takes: `holds` says what
};

struct TiffLayout {
    TiffRoad road = TiffRoad::NotAPicture;
    // What the reader gives: the file's own format on the Samples road, every
    // band it holds (8-bit for samples of 1, 2 or 4 bits, scaled to the full
    // range), 8-bit RGB or RGBA on the Words road.
    SampleFormat format;
    int fileSamples = 0;  // samples a pixel in the file, extra ones included
    int bits = 0;         // of each sample in the file
    bool separatePlanes = false;
    bool minIsWhite = false;
    // Indices of 16 bits into the colour map, which the RGBA interface does
    // not take: read here as indices, given as the map's 8-bit RGB.
    bool palette = false;
    bool premultiplied = false;  // alpha associated with the colour
    // The corner the file's first row and first column start from, and
    // whether its rows are the picture's columns (TIFF's Orientation, 1 to 8).
    int orientation = ORIENTATION_TOPLEFT;
    // Tiles of chunkWidth x chunkRows pixels, or strips of chunkRows rows
    // (chunkWidth the page's width); 0 where the tags give none.
    bool tiled = false;
    std::uint32_t chunkWidth = 0, chunkRows = 0;

    // The colour-word road. Signed or floating-point samples (heights, not
    // colours; LogLuv, whose floats libtiff turns to colour, is not) and
    // samples wider than 16 bits are no colours to show: false for those.
    bool quantities = false;
    bool colourWords = false;
    // The alpha is tagged as straight (unassociated), which the RGBA
    // interface would premultiply as it reads.
    bool straightAlpha = false;
    // Bands the colour words leave out: the data bands (extra samples the
    // file leaves unspecified) and, on the Words road, an alpha that is not
    // the first extra sample. A format of colour words cannot keep them.
    int hiddenBands = 0;
    // What the page holds, in a few words, for a refusal: "32-bit unsigned
    // samples", "LERC compression", "16-bit palette".
    char holds[64] = {};
};

// The current page of `tiff` judged.
TiffLayout TiffLayoutOf(TIFF* tiff);

}  // namespace orvane::codec
