// ReadIco: the directory's first entry, as a PNG or as a bitmap with its mask.
#include "platform/ole/IcoReader.h"

#include "base/ByteFields.h"
#include "platform/ole/BmpReader.h"
#include "platform/ole/PictureChecks.h"
#include "platform/ole/PngReader.h"

#include <cstdint>

std::unique_ptr<DecodedPicture> ReadIco(const BYTE* bytes, std::size_t size) {
    // The header (6 bytes) and 16-byte entries were judged by StructureHolds.
    const std::uint32_t entrySize = orvane::Le32(bytes + 14);
    const std::uint32_t offset = orvane::Le32(bytes + 18);
    if (offset > size || entrySize > size - offset) return nullptr;
    const BYTE* picture = bytes + offset;
    if (IdentifyPicture(picture, entrySize) == PictureFormat::Png) {
        if (!StructureHolds(PictureFormat::Png, picture, entrySize)) return nullptr;
        return ReadPng(picture, entrySize);
    }
    return ReadIconBitmap(picture, entrySize);
}
