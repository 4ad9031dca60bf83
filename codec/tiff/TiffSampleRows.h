// The TIFF reader of samples: a page of grey or RGB, with or without alpha,
// of unsigned 8, 16 or 32 bits, signed 16 or 32, float 32 or 64, or grey of 1, 2 or 4 bits
// as 8-bit grey, and 16-bit palettes as 8-bit RGB (codec/tiff/TiffLayout.h),
// read a strip or a row of tiles at a time at its own depth, from contiguous
// or separate planes, from whichever corner the file names (a page turned a
// quarter read whole: codec/tiff/TiffOrientedRows.h). Other colour layouts go
// to the colour-word reader.
#pragma once

#include "codec/RowFile.h"
#include "codec/SampleRows.h"

#include <cstdint>
#include <memory>

namespace orvane::codec {

class TiffStream;

// The reader of the TIFF file `file` of `size` bytes, which it takes; null
// with `status` saying why not. A page only the colour-word reader reads is
// handed to it (codec/tiff/TiffRows.h) and given as 8-bit RGB or RGBA.
std::unique_ptr<SampleRows> OpenTiffSampleRows(RowFile file, std::uint64_t size, RowsStatus& status);
// The same over a TIFF opened already (by the georeference), which it takes.
std::unique_ptr<SampleRows> OpenTiffSampleRows(std::unique_ptr<TiffStream> stream, RowsStatus& status);

}  // namespace orvane::codec
