// The densest coding of a TIFF page's data, by its compression
// (codec/DecodeLimits.h holds each coding's bound and why), so that a page is
// judged against what its own coding packs into the file's bytes.
#pragma once

#include "codec/DecodeLimits.h"

#include <tiffio.h>

#include <cstdint>

namespace orvane::codec {

// The density of the current page's compression; the codings not named here,
// which libtiff reads or refuses by itself, are bounded by deflate's.
Density TiffDensity(TIFF* tiff);

// Whether the current page's `width` x `height` pixels can be what its data
// describes: no more than its coding packs into the file's `fileBytes`. A
// JBIG page's coding bounds nothing, and libjbig decodes each strip by the
// size its stream's own header gives: each strip's stream must give the
// strip's own size, so that what is decoded is what the page claims (libtiff
// tells of a stream of another size only once it is decoded, and of a smaller
// one only by a warning).
bool TiffSizeBounded(TIFF* tiff, std::uint32_t width, std::uint32_t height, std::uint64_t fileBytes);

}  // namespace orvane::codec
