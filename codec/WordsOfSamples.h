// WordsOfSamples: pixels of 8- or 16-bit samples turned to colour words, the
// one turn that a TIFF's colour-word reader and the writers of colour words
// handed samples both make, so that a picture's colours are the same bytes
// whichever way it goes.
#pragma once

#include "base/SampleFormat.h"

#include <cstddef>
#include <cstdint>

namespace orvane::codec {

// `width` pixels of `format` (8 or 16 bits, grey or RGB, with or without
// alpha, any data bands beside them not shown) at `samples` as words
// 0xAARRGGBB at `words`: each sample brought to 8 bits (base/SampleDepth.h),
// a grey one in all three colours, alpha 255 without alpha. Premultiplied
// colours are brought back to straight once at 8 bits, as libtiff's RGBA
// interface's words are. `words` may be where the samples are when a pixel
// takes no more than a word: from the last pixel back, each word then lies
// on its own pixel's bytes or on those of pixels already turned.
void WordsOfSamples(const unsigned char* samples, SampleFormat format, bool premultiplied, std::size_t width,
                    std::uint32_t* words);

}  // namespace orvane::codec
