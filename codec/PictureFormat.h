// What kind of picture a file holds, told from its signature: from its first
// bytes, or for TGA, which has no signature at its start, from its last.
// The whole-picture decoder and the row readers ask the same question here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane::codec {

enum class PictureFormat { Unknown, Bmp, Png, Jpeg, Gif, Ico, Tiff, WebP, Tga };

// The signatures the writers write too: PNG's eight bytes, and the four of
// TIFF's header, classic or BigTIFF (64-bit offsets, for files past 4 GiB),
// in either byte order.
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char kTiffSignatures[4][4] = {{'I', 'I', 42, 0},
                                                 {'M', 'M', 0, 42},
                                                 {'I', 'I', 43, 0},
                                                 {'M', 'M', 0, 43}};

// How many bytes from each end of a file the signatures occupy at most.
constexpr std::size_t kSignatureHeadBytes = 12;
constexpr std::size_t kSignatureTailBytes = 18;

// A file of `fileSize` bytes whose first min(fileSize, kSignatureHeadBytes)
// bytes are at `head` and last min(fileSize, kSignatureTailBytes) at `tail`.
struct FileEnds {
    const unsigned char* head;
    std::size_t headSize;
    const unsigned char* tail;
    std::size_t tailSize;
    std::uint64_t fileSize;
};

// The accepted format whose signature the file carries; Unknown when none does.
PictureFormat IdentifyPicture(const FileEnds& file);

// The same for a file held whole in memory.
PictureFormat IdentifyPicture(const unsigned char* bytes, std::size_t size);

}  // namespace orvane::codec
