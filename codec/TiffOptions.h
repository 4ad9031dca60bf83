// libtiff opened without a word on standard error, for every TIFF reader and
// writer here: a bad file is told by the result alone.
#pragma once

#include <tiffio.h>

#include <memory>

namespace orvane::codec {

struct TiffOptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};
using TiffOptions = std::unique_ptr<TIFFOpenOptions, TiffOptionsFree>;

// Options whose handlers swallow libtiff's errors and warnings, with the
// process-wide handlers silenced too (some complaints come before a file is
// open). Null without memory.
TiffOptions QuietTiffOptions();

}  // namespace orvane::codec
