// Rows of a BMP file of an uncompressed layout (every depth, bit-field masks,
// stored from the bottom up or from the top down), read a band at a time. A
// file stored bottom-up is read from its end backwards, a seek a band.
// Run-coded files are left to the whole-picture way.
#pragma once

#include "codec/bmp/BmpLayout.h"
#include "codec/PictureRows.h"
#include "codec/RowFile.h"

#include <memory>

namespace orvane::codec {

// The rows of the .bmp file `file` of `size` bytes; null with `status` saying
// why not: Whole for run-coded files, Damaged for headers not read here or
// rows the file does not hold.
std::unique_ptr<PictureRows> OpenBmpRows(RowFile file, std::uint64_t size, RowsStatus& status);

// The headers of the .bmp file `file` of `size` bytes read into `layout`, as
// OpenBmpRows judges them; false with `status` saying why not.
bool ReadBmpRowsLayout(std::FILE* file, std::uint64_t size, BmpLayout& layout, RowsStatus& status);

// The rows of an uncompressed `layout` already read from `file`, whose info
// header starts at `infoAt`; the layout's rows must be there (RowsThere).
std::unique_ptr<PictureRows> BmpRowsOf(RowFile file, const BmpLayout& layout, std::uint64_t infoAt);

}  // namespace orvane::codec
