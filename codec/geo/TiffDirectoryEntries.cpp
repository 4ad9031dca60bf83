// CountDirectoryEntries: the directory's entry count, then its entries a
// chunk at a time (12 bytes each in a classic TIFF, 20 in a BigTIFF), of
// which only the first two bytes, the tag, are looked at.
#include "codec/geo/TiffDirectoryEntries.h"

#include "codec/tiff/TiffFileBytes.h"

namespace orvane::codec {

namespace {
bool CountEntries(TIFF* tiff, const std::uint32_t* tags, std::size_t count, int* entries) {
    for (std::size_t t = 0; t < count; ++t) entries[t] = 0;
    const bool big = TIFFIsBigTIFF(tiff) != 0;
    const bool bigEndian = TIFFIsBigEndian(tiff) != 0;
    const std::size_t countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12;
    // libtiff opens no directory of more entries than a classic one can count.
    constexpr std::uint64_t kMostEntries = 65535;
    std::uint64_t offset = TIFFCurrentDirOffset(tiff);
    unsigned char head[8];
    if (!ReadTiffFileBytes(tiff, offset, head, countBytes)) return false;
    const std::uint64_t total = TiffFileNumber(head, countBytes, bigEndian);
    if (total > kMostEntries) return false;
    offset += countBytes;
    constexpr std::uint64_t kChunkEntries = 256;
    unsigned char chunk[kChunkEntries * 20];
    for (std::uint64_t done = 0; done < total;) {
        const std::uint64_t n = total - done < kChunkEntries ? total - done : kChunkEntries;
        if (!ReadTiffFileBytes(tiff, offset, chunk, static_cast<std::size_t>(n) * entryBytes)) return false;
        for (std::uint64_t e = 0; e < n; ++e) {
            const std::uint64_t tag = TiffFileNumber(chunk + e * entryBytes, 2, bigEndian);
            for (std::size_t t = 0; t < count; ++t)
                if (tags[t] == tag) ++entries[t];
        }
        done += n;
        offset += n * entryBytes;
    }
    return true;
}
}  // namespace

bool CountDirectoryEntries(TIFF* tiff, const std::uint32_t* tags, std::size_t count, int* entries) {
    return WithTiffFilePositionKept(tiff, [&] { return CountEntries(tiff, tags, count, entries); });
}

}  // namespace orvane::codec
