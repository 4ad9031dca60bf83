// The entries of a TIFF page's directory as the file stores them, read again
// through libtiff's own file calls: libtiff drops a tag it cannot read (a
// count larger than the file, an offset beyond its end, a type it does not
// know) and then answers as if the file had none, so the georeference asks
// the directory itself whether its tags are there.
#pragma once

#include <tiffio.h>

#include <cstddef>
#include <cstdint>

namespace orvane::codec {

// For each of the `count` tags at `tags`, how many entries of the current
// directory of `tiff` name it, into `entries`; false when the directory
// cannot be read again.
bool CountDirectoryEntries(TIFF* tiff, const std::uint32_t* tags, std::size_t count, int* entries);

}  // namespace orvane::codec
