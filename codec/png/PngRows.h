// PNG read with libpng, the one decoder of the format: every colour type and
// depth brought to 0xAARRGGBB words, a transparent colour or palette alpha
// (tRNS) as alpha, 16-bit samples brought to 8 by SampleDepth's rule. Rows a
// band at a time for a file stored row after row; the whole-picture decoder
// also reads interlaced files, whose passes need the whole picture at hand.
// Started for samples instead, the same decoder keeps the file's depth and
// channels (codec/png/PngSampleRows.h).
#pragma once

#include "codec/PictureRows.h"
#include "codec/RowFile.h"
#include "base/SampleFormat.h"

#include <cstdint>
#include <memory>

namespace orvane::codec {

class PngDecoder : public PictureRows {
public:
    // The header of the PNG in `file` read, nothing yet set aside for its
    // rows; null with `status` saying why not.
    static std::unique_ptr<PngDecoder> Open(RowFile file, RowsStatus& status);

    virtual bool Interlaced() const = 0;
    // The transformations set and libpng's rows set aside, once the caller
    // has judged the size; the rows follow.
    virtual RowsStatus Start() = 0;
    // Instead of Start: the transformations that keep the file's samples at
    // their depth (native byte order), palette to RGB, grey below 8 bits to
    // 8, a transparent colour or palette alpha to an alpha channel; `format`
    // says what the rows then hold. Rows come by ReadBytes.
    virtual RowsStatus StartSamples(SampleFormat& format) = 0;
    // The next `count` rows as Start or StartSamples set them, the first at
    // `rows`, each `strideBytes` bytes after the one before.
    virtual RowsStatus ReadBytes(void* rows, std::ptrdiff_t strideBytes, int count) = 0;
    // Every pass of an interlaced picture into all its rows, as Start or
    // StartSamples set them, the first at `rows`, each `strideBytes` bytes
    // after the one before.
    virtual RowsStatus ReadInterlaced(void* rows, std::ptrdiff_t strideBytes) = 0;
};

// The rows of a PNG stored row after row, in a file of `size` bytes; Whole
// for an interlaced one, Damaged when the header claims more pixels than the
// file can describe.
std::unique_ptr<PictureRows> OpenPngRows(RowFile file, std::uint64_t size, RowsStatus& status);

// The header read and its size judged against the file (Damaged when it
// claims more pixels than the file can describe), nothing started: the caller
// starts it either way, and reads an interlaced one whole.
std::unique_ptr<PngDecoder> OpenPngJudged(RowFile file, std::uint64_t size, RowsStatus& status);

}  // namespace orvane::codec
