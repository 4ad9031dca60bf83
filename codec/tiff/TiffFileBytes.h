// A TIFF file's own bytes, read beneath libtiff through its file calls, for
// the few questions libtiff's directory reading does not answer (entries it
// dropped, pages it has not read yet); and the numbers in them, in the file's
// byte order. The file's position is put back afterwards: a codec may go on
// reading from where libtiff left it (old-style JPEG reads a strip on without
// seeking).
#pragma once

#include <tiffio.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace orvane::codec {

// The `size` bytes at `offset` of the file beneath `tiff`.
inline bool ReadTiffFileBytes(TIFF* tiff, std::uint64_t offset, void* out, std::size_t size) {
    const thandle_t handle = TIFFClientdata(tiff);
    if (TIFFGetSeekProc(tiff)(handle, offset, SEEK_SET) != offset) return false;
    return TIFFGetReadProc(tiff)(handle, out, static_cast<tmsize_t>(size)) == static_cast<tmsize_t>(size);
}

// The unsigned number of `size` bytes at `bytes`, in the file's byte order.
inline std::uint64_t TiffFileNumber(const unsigned char* bytes, std::size_t size, bool bigEndian) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value = value << 8 | bytes[bigEndian ? i : size - 1 - i];
    return value;
}

// `look`'s answer, with the file's position where it was before; false when
// that position cannot be had or put back.
template <typename Look>
bool WithTiffFilePositionKept(TIFF* tiff, Look look) {
    const thandle_t handle = TIFFClientdata(tiff);
    const toff_t position = TIFFGetSeekProc(tiff)(handle, 0, SEEK_CUR);
    if (position == static_cast<toff_t>(-1)) return false;
    const bool answer = look();
    return TIFFGetSeekProc(tiff)(handle, position, SEEK_SET) == position && answer;
}

}  // namespace orvane::codec
