// PictureRows: a picture read from the top down, a band of rows at a time, so
// that the batch command's memory follows a band and not the whole picture.
// One reader per format that stores its rows in order; the formats that only
// decode whole go the whole-picture way (raster/PictureIo.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace orvane::codec {

enum class RowsProblem {
    None,
    Whole,        // readable, but only whole (its format or this file's layout): no reader
    System,       // the system could not open or read the file: systemError says why
    NotAPicture,  // of no format this program reads
    Damaged,      // of a known format, but damaged or cut short
    TooLarge,     // a size no reader takes (a side beyond 2^31 - 1)
    OutOfMemory,
};

struct RowsStatus {
    RowsProblem problem = RowsProblem::None;
    int systemError = 0;  // errno, for RowsProblem::System
    // For RowsProblem::NotAPicture of a file of a format read here: what it
    // holds that no reader takes, in a few words ("32-bit unsigned samples",
    // "LERC compression"), so that a valid file is never taken for damage.
    // Empty otherwise. Held in place: a status is copied with no allocation.
    char holds[64] = {};
};

class PictureRows {
public:
    virtual ~PictureRows() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The next `count` rows from the top, each Width() words 0xAARRGGBB with
    // alpha not premultiplied (as the whole-picture decoders give them), the
    // first at `rows` and each `stride` words after the one before. After a
    // failure no further rows are read.
    virtual RowsStatus Read(std::uint32_t* rows, std::ptrdiff_t stride, int count) = 0;
};

// The reader of the picture file at `path`, or null with `status` saying why
// not (RowsProblem::Whole when the whole-picture way reads it).
std::unique_ptr<PictureRows> OpenPictureRows(const char* path, RowsStatus& status);

}  // namespace orvane::codec
