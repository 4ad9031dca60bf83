// The densest coding of a TIFF page's data, by its compression
// (codec/DecodeLimits.h holds each coding's bound and why), so that a page is
// judged against what its own coding packs into the file's bytes.
#pragma once

#include "codec/DecodeLimits.h"

#include <tiffio.h>

namespace orvane::codec {

// The density of the current page's compression; the codings not named here,
// which libtiff reads or refuses by itself, are bounded by deflate's.
Density TiffDensity(TIFF* tiff);

}  // namespace orvane::codec
