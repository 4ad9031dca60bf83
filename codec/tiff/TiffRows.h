// The TIFF row reader: a file's first page a strip, or a row of tiles, at a
// time, through libtiff reading the file itself, so that neither the file nor
// the picture is ever held whole (BigTIFF and files past 2 GiB included).
#pragma once

#include "codec/PictureRows.h"
#include "codec/RowFile.h"

#include <cstdint>
#include <memory>

namespace orvane::codec {

class TiffStream;

// The reader of the TIFF file `file` of `size` bytes, which it takes and
// closes, or null with `status` saying why not: RowsProblem::Whole when one
// strip or row of tiles holds the whole picture, which then costs what the
// whole-picture way costs.
std::unique_ptr<PictureRows> OpenTiffRows(RowFile file, std::uint64_t size, RowsStatus& status);
// The same over a TIFF opened already (by the georeference, or by the sample
// reader that hands it on), which it takes.
std::unique_ptr<PictureRows> OpenTiffRows(std::unique_ptr<TiffStream> stream, RowsStatus& status);
// The same, the file opened at `path`.
std::unique_ptr<PictureRows> OpenTiffRows(const char* path, RowsStatus& status);

}  // namespace orvane::codec
