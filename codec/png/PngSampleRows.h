// The PNG reader of samples: the one PNG decoder (codec/png/PngRows.h) started
// to keep the file's own depth and channels, so that the header checks, the
// size judged against the file and the damage rules are those of the colour
// rows.
#pragma once

#include "codec/RowFile.h"
#include "codec/SampleRows.h"

#include <cstdint>
#include <memory>

namespace orvane::codec {

// The samples of a PNG in a file of `size` bytes: grey, grey + alpha, RGB or
// RGBA of 8 or 16 bits, palettes as RGB (RGBA with tRNS), grey below 8 bits
// as 8. Damaged when the header claims more pixels than the file can
// describe. An interlaced file is decoded whole here, at its depth, when the
// whole-picture decoders would take its pixels (Whole beyond that).
std::unique_ptr<SampleRows> OpenPngSampleRows(RowFile file, std::uint64_t size, RowsStatus& status);

}  // namespace orvane::codec
