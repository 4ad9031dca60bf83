// Whether a TIFF page comes with a transparency mask of its own in another
// page, as GDAL keeps a picture's internal mask: a page of the same size
// whose NewSubfileType says mask (and not reduced, which is an overview's
// mask), later in the file's chain of pages or among the page's SubIFDs.
// Told from the directories alone, a few bytes of each read through
// libtiff's own file calls, so that libtiff's current page stays as it is
// and no pixel is read.
#pragma once

#include <tiffio.h>

namespace orvane::codec {

// True when the current page of `tiff` has such a mask page; false when it
// has none, or when a directory cannot be read (libtiff's readers then say
// what they say of the file).
bool HasMaskPage(TIFF* tiff);

}  // namespace orvane::codec
