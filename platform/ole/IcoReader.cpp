// ReadIco: the directory's first entry, as a PNG or as a bitmap with its mask.
#include "platform/ole/IcoReader.h"

#include "platform/ole/BmpReader.h"
#include "platform/ole/PictureChecks.h"
#include "platform/ole/PngReader.h"

#include <cstdint>

std::unique_ptr<DecodedPicture> ReadIco(const BYTE* bytes, std::size_t size) {
    // The header (6 bytes) and 16-byte entries were judged by StructureHolds.
    const std::uint32_t entrySize = bytes[14] | bytes[15] << 8 | bytes[16] << 16 | std::uint32_t(bytes[17]) << 24;
    const std::uint32_t offset = bytes[18] | bytes[19] << 8 | bytes[20] << 16 | std::uint32_t(bytes[21]) << 24;
    if (offset > size || entrySize > size - offset) return nullptr;
    const BYTE* picture = bytes + offset;
    if (IdentifyPicture(picture, entrySize) == PictureFormat::Png) {
        if (!StructureHolds(PictureFormat::Png, picture, entrySize)) return nullptr;
        return ReadPng(picture, entrySize);
    }
    return ReadIconBitmap(picture, entrySize);
}
