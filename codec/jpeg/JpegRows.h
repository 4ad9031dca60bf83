// JPEG read with libjpeg, the one decoder of the format: its rows a band at a
// time for a sequential file, and the whole-picture decoder's rows for every
// file, progressive ones included (libjpeg then holds the whole picture's
// coefficients itself).
//
// Every warning that means lost or broken data fails the reading, where
// libjpeg would go on with made-up grey rows.
#pragma once

#include "codec/PictureRows.h"
#include "codec/RowFile.h"

#include <cstdint>
#include <memory>

namespace orvane::codec {

class JpegDecoder : public PictureRows {
public:
    // The header of the JPEG in `file` read; null with `status` saying why not.
    static std::unique_ptr<JpegDecoder> Open(RowFile file, RowsStatus& status);

    // True for a progressive file, whose rows come only once it is all read.
    virtual bool MultipleScans() const = 0;
    // True for arithmetic coding, false for Huffman codes: how densely the
    // file's data can hold its picture (codec/DecodeLimits.h).
    virtual bool Arithmetic() const = 0;
    // Decoding started, once the caller has judged the size; the rows follow.
    virtual RowsStatus Start() = 0;
};

// The rows of a sequential JPEG of `size` bytes, decoding started; Whole for
// a progressive one, Damaged when the header claims more pixels than the
// file can describe in its coding.
std::unique_ptr<PictureRows> OpenJpegRows(RowFile file, std::uint64_t size, RowsStatus& status);

}  // namespace orvane::codec
