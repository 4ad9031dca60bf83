// SamplesAsWords: a writer of colour words (BMP, JPEG) handed a picture's
// own samples, as the samples' slide gives them for a picture with a no-data
// value, so that those formats keep the slide's rule for it: each band
// turned to words (codec/WordsOfSamples.h) and written.
#pragma once

#include "base/SampleFormat.h"
#include "codec/PictureWriter.h"

#include <memory>

namespace orvane::codec {

// `words`, opened for a picture `width` pixels wide, taking WriteSamples of
// 8- or 16-bit samples in `samples` (grey or RGB, with or without alpha):
// each pixel as its word, alpha 255, but one of alpha 0, where the slide
// left no picture or no data, in the colour of `fill` (a value of the
// samples' type) with alpha 0, as where a colour-word slide leaves none.
// Write, WriteBottomUp and Finish are `words`' own. Null with ENOMEM in
// `error` when there is no memory for it.
std::unique_ptr<PictureWriter> SamplesAsWords(std::unique_ptr<PictureWriter> words, SampleFormat samples, int width,
                                              double fill, int& error);

// The 8-bit colour a sample `value` of `type` (8 or 16 bits, a whole number
// in its range) is written as: the value a GIS reads back from the words.
double WordSample(SampleType type, double value);

}  // namespace orvane::codec
