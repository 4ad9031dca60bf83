// libtiff opened without a word on standard error, for every TIFF reader and
// writer here: a bad file is told by the result alone, and a reader learns
// of the warnings that mean its pixels are not the file's.
#pragma once

#include <tiffio.h>

#include <memory>

namespace orvane::codec {

struct TiffOptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};
using TiffOptions = std::unique_ptr<TIFFOpenOptions, TiffOptionsFree>;

// What libtiff warned of on one file. Once `decoding` is set (the page's tags
// are read, its strips or tiles come next), a warning that means data lost,
// skipped or made up sets `damaged`; the reader then fails.
struct TiffWarnings {
    bool decoding = false;
    bool damaged = false;
};

// Options whose handlers swallow libtiff's errors and warnings, with the
// process-wide handlers silenced too (some complaints come before a file is
// open); the warnings are judged into `warnings`, which must outlive the
// file, when given. Null without memory.
TiffOptions QuietTiffOptions(TiffWarnings* warnings = nullptr);

}  // namespace orvane::codec
