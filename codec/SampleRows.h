// SampleRows: a picture read from the top down, a band of rows at a time, in
// the picture's own sample format (base/SampleFormat.h), for the outputs that
// keep it. PictureRows (codec/PictureRows.h) gives the same pictures as 8-bit
// colour words, for the outputs and the dialog that show colour.
#pragma once

#include "codec/PictureRows.h"
#include "base/SampleFormat.h"

#include <cstddef>
#include <memory>

namespace orvane::codec {

class SampleRows {
public:
    virtual ~SampleRows() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual SampleFormat Format() const = 0;
    // The next `count` rows from the top, each Format().RowBytes(Width())
    // bytes, the first at `rows` and each `strideBytes` bytes after the one
    // before. A row's whole stride is the reader's to work in: what lies past
    // its RowBytes is left undefined (the colour words' reader puts a row of
    // words there when they fit, rather than holding rows of its own). After
    // a failure no further rows are read.
    virtual RowsStatus Read(void* rows, std::ptrdiff_t strideBytes, int count) = 0;
    // Asks a reader of a picture without alpha to give it with alpha, opaque
    // everywhere, when that costs it nothing: true when it now does (its
    // Format() says so). Before the first Read only.
    virtual bool AddOpaqueAlpha() { return false; }
};

// The reader of the picture file at `path` in its own format: PNG and TIFF at
// their depth and channels; the formats that hold 8-bit colour only (BMP,
// JPEG) as 8-bit RGB, or RGBA where the file holds alpha. Null with `status`
// saying why not, as OpenPictureRows does (RowsProblem::Whole when only the
// whole-picture way reads it).
std::unique_ptr<SampleRows> OpenSampleRows(const char* path, RowsStatus& status);

}  // namespace orvane::codec
