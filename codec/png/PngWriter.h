// The batch command's PNG output: 8-bit RGBA words, or 8- or 16-bit samples
// of grey, grey + alpha, RGB or RGBA, deflated in bands of rows on as many
// threads as it is given, the file's bytes the same for any number.
#pragma once

#include "codec/PictureWriter.h"

#include <memory>

namespace orvane::codec {

// The table of formats' opener (codec/OutputFormats.h), for samples the
// table says a PNG keeps (8 or 16 bits unsigned). Null, with `error` set to an
// errno, when it cannot.
std::unique_ptr<PictureWriter> OpenPngWriter(int descriptor, int width, int height, const WriterSettings& settings,
                                             int& error);

}  // namespace orvane::codec
