// CountDirectoryEntries: the directory's entry count, then its entries a
// chunk at a time (12 bytes each in a classic TIFF, 20 in a BigTIFF), of
// which only the first two bytes, the tag, are looked at. The file's
// position is put back where libtiff left it: a codec may go on reading from
// there (old-style JPEG reads a strip on without seeking).
#include "codec/geo/TiffDirectoryEntries.h"

#include <cstdio>

namespace orvane::codec {

namespace {
// The `size` bytes at `offset` of the file beneath `tiff`.
bool ReadAt(TIFF* tiff, std::uint64_t offset, void* out, std::size_t size) {
    const thandle_t handle = TIFFClientdata(tiff);
    if (TIFFGetSeekProc(tiff)(handle, offset, SEEK_SET) != offset) return false;
    return TIFFGetReadProc(tiff)(handle, out, static_cast<tmsize_t>(size)) == static_cast<tmsize_t>(size);
}

// The unsigned number of `size` bytes at `bytes`, in the file's byte order.
std::uint64_t Number(const unsigned char* bytes, std::size_t size, bool bigEndian) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value = value << 8 | bytes[bigEndian ? i : size - 1 - i];
    return value;
}

bool CountEntries(TIFF* tiff, const std::uint32_t* tags, std::size_t count, int* entries) {
    for (std::size_t t = 0; t < count; ++t) entries[t] = 0;
    const bool big = TIFFIsBigTIFF(tiff) != 0;
    const bool bigEndian = TIFFIsBigEndian(tiff) != 0;
    const std::size_t countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12;
    // libtiff opens no directory of more entries than a classic one can count.
    constexpr std::uint64_t kMostEntries = 65535;
    std::uint64_t offset = TIFFCurrentDirOffset(tiff);
    unsigned char head[8];
    if (!ReadAt(tiff, offset, head, countBytes)) return false;
    const std::uint64_t total = Number(head, countBytes, bigEndian);
    if (total > kMostEntries) return false;
    offset += countBytes;
    constexpr std::uint64_t kChunkEntries = 256;
    unsigned char chunk[kChunkEntries * 20];
    for (std::uint64_t done = 0; done < total;) {
        const std::uint64_t n = total - done < kChunkEntries ? total - done : kChunkEntries;
        if (!ReadAt(tiff, offset, chunk, static_cast<std::size_t>(n) * entryBytes)) return false;
        for (std::uint64_t e = 0; e < n; ++e) {
            const std::uint64_t tag = Number(chunk + e * entryBytes, 2, bigEndian);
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
    const thandle_t handle = TIFFClientdata(tiff);
    const toff_t position = TIFFGetSeekProc(tiff)(handle, 0, SEEK_CUR);
    if (position == static_cast<toff_t>(-1)) return false;
    const bool counted = CountEntries(tiff, tags, count, entries);
    return TIFFGetSeekProc(tiff)(handle, position, SEEK_SET) == position && counted;
}

}  // namespace orvane::codec
