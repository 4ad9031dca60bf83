// Reading and writing picture files with the reason of a failure: what the
// batch command tells its user. VideoBuffer::LoadPicture and WriteBmp are
// these same operations, giving only their result codes.
#pragma once

#include "raster/VideoBuffer.h"

#include <cstdint>

namespace orvane {

enum class ReadProblem {
    None,
    System,           // the system could not open or read the file: systemError says why
    NotAPicture,      // of no format the decoder reads
    Damaged,          // of a known format, but damaged or cut short
    PictureTooLarge,  // its pixels would take more than a buffer holds
    PictureTooSmall,  // under 2 pixels wide or high
    FileTooLarge,     // 2 GiB or more: more than is read whole
    OutOfMemory,
};

struct ReadError {
    ReadProblem problem = ReadProblem::None;
    int systemError = 0;  // for ReadProblem::System
    // The picture's size where it is known (0 where the decoder refused it).
    int width = 0;
    int height = 0;
};

struct WriteError {
    int result = 0;       // WriteBmp's: 0, -1 not opened, -2 writing or closing failed
    int systemError = 0;  // the system's reason; 0 for a buffer with no picture
};

// The largest file read whole: its size travels as a signed 32-bit count.
constexpr std::uint64_t kLargestReadableFile = 0x7FFFFFFF;

// True when a file of sizeHigh * 2^32 + sizeLow bytes is not too large to be read whole.
bool FileSizeReadable(DWORD sizeLow, DWORD sizeHigh);

// LoadPicture's work, with its reason. `shareMode` is what others may do with
// the file while it is read (FILE_SHARE_READ: read it too).
ReadError ReadPictureFile(VideoBuffer& buffer, LPCSTR path, DWORD shareMode);
// The picture decoder's failure code (OleLoadPicture's) as the reason for the
// person who gave the file.
ReadError DecodeFailed(HRESULT result);
// The reason VideoBuffer::Create gave `created` (below 0) for a width x height picture.
ReadError CreateFailed(int created, int width, int height);
// WriteBmp's work, with its reason.
WriteError WriteBmpFile(const VideoBuffer& buffer, LPCSTR path);

}  // namespace orvane
