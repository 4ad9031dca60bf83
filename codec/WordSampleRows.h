// Samples over a colour-word reader (codec/PictureRows.h): the formats and
// layouts that hold 8-bit colour only, given as 8-bit RGB, or RGBA where the
// file holds alpha, each byte the word's own.
#pragma once

#include "codec/SampleRows.h"

#include <memory>

namespace orvane::codec {

// The rows of `words` as 8-bit RGBA when `alpha`, else RGB; null with
// `status` OutOfMemory when there is no memory for the reader.
std::unique_ptr<SampleRows> WordSampleRows(std::unique_ptr<PictureRows> words, bool alpha, RowsStatus& status);

}  // namespace orvane::codec
