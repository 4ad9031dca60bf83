// HasMaskPage: each directory's entry count, its first entries (where the
// subfile type and the size lie, the lowest tags of a page) and its link to
// the next, read raw in the file's byte order, classic TIFF or BigTIFF.
#include "codec/tiff/TiffMaskPage.h"

#include "codec/tiff/TiffFileBytes.h"

#include <cstddef>
#include <cstdint>

namespace orvane::codec {

namespace {
// Entries read of a directory: NewSubfileType (254), ImageWidth (256) and
// ImageLength (257) are the first ones of a page whose tags are in order,
// as TIFF asks and every writer keeps them.
constexpr std::size_t kEntriesRead = 8;
// The pages looked at, in the chain and in each SubIFD's: a file of many
// pages costs no more than a few reads of its first directories.
constexpr int kMaskPagesPeeked = 64;
// More entries than a directory of every tag TIFF knows twice over: a
// count no page holds, of a damaged directory, ends the look.
constexpr std::uint64_t kMostEntries = 4096;

struct Peek {
    TIFF* tiff;
    bool bigEndian;
    bool big;  // BigTIFF: 8-byte counts and offsets, entries of 20 bytes

    bool ReadAt(std::uint64_t at, unsigned char* out, std::size_t count) const {
        return ReadTiffFileBytes(tiff, at, out, count);
    }
    std::uint64_t Word(const unsigned char* bytes, int size) const {
        return TiffFileNumber(bytes, static_cast<std::size_t>(size), bigEndian);
    }
};

// What a page's directory says of it.
struct Page {
    std::uint64_t subfileType = 0, width = 0, height = 0;
    std::uint64_t next = 0;  // the next page's directory; 0 for none
};

// The value of a one-value entry of a whole-number type, at `value` (the
// entry's own bytes, where a single value lies); false for another kind.
bool OneNumber(const Peek& peek, std::uint16_t type, std::uint64_t count, const unsigned char* value,
               std::uint64_t& out) {
    if (count != 1) return false;
    switch (type) {
        case TIFF_SHORT: out = peek.Word(value, 2); return true;
        case TIFF_LONG: out = peek.Word(value, 4); return true;
        case TIFF_LONG8: out = peek.Word(value, 8); return true;
        default: return false;
    }
}

bool ReadPage(const Peek& peek, std::uint64_t at, Page& page) {
    const int countSize = peek.big ? 8 : 2, entrySize = peek.big ? 20 : 12, linkSize = peek.big ? 8 : 4;
    unsigned char bytes[kEntriesRead * 20];
    if (!peek.ReadAt(at, bytes, static_cast<std::size_t>(countSize))) return false;
    const std::uint64_t entries = peek.Word(bytes, countSize);
    if (entries > kMostEntries) return false;
    const std::size_t read = entries < kEntriesRead ? static_cast<std::size_t>(entries) : kEntriesRead;
    if (!peek.ReadAt(at + countSize, bytes, read * entrySize)) return false;
    page = Page{};
    for (std::size_t i = 0; i < read; ++i) {
        const unsigned char* entry = bytes + i * entrySize;
        const std::uint16_t tag = static_cast<std::uint16_t>(peek.Word(entry, 2));
        const std::uint16_t type = static_cast<std::uint16_t>(peek.Word(entry + 2, 2));
        const std::uint64_t count = peek.Word(entry + 4, peek.big ? 8 : 4);
        const unsigned char* value = entry + (peek.big ? 12 : 8);
        std::uint64_t number = 0;
        if (!OneNumber(peek, type, count, value, number)) continue;
        if (tag == TIFFTAG_SUBFILETYPE) page.subfileType = number;
        if (tag == TIFFTAG_IMAGEWIDTH) page.width = number;
        if (tag == TIFFTAG_IMAGELENGTH) page.height = number;
    }
    unsigned char link[8];
    if (!peek.ReadAt(at + countSize + entries * entrySize, link, static_cast<std::size_t>(linkSize))) return false;
    page.next = peek.Word(link, linkSize);
    return true;
}

// A mask of the picture's own size, not of one of its overviews.
bool MaskOf(const Page& page, std::uint32_t width, std::uint32_t height) {
    return (page.subfileType & FILETYPE_MASK) != 0 && (page.subfileType & FILETYPE_REDUCEDIMAGE) == 0 &&
           page.width == width && page.height == height;
}

// The chain of pages from the directory at `at`, up to `budget` of them;
// `skipFirst` for the current page's own directory, which is no mask of
// itself.
bool ChainHasMask(const Peek& peek, std::uint64_t at, bool skipFirst, std::uint32_t width, std::uint32_t height) {
    for (int looked = 0; at != 0 && looked < kMaskPagesPeeked; ++looked) {
        Page page;
        if (!ReadPage(peek, at, page)) return false;
        if (!(skipFirst && looked == 0) && MaskOf(page, width, height)) return true;
        at = page.next;
    }
    return false;
}
}  // namespace

bool HasMaskPage(TIFF* tiff) {
    std::uint32_t width = 0, height = 0;
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) != 1 || TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) != 1)
        return false;
    const Peek peek{tiff, TIFFIsBigEndian(tiff) != 0, TIFFIsBigTIFF(tiff) != 0};
    return WithTiffFilePositionKept(tiff, [&] {
        if (ChainHasMask(peek, TIFFCurrentDirOffset(tiff), true, width, height)) return true;
        std::uint16_t subCount = 0;
        std::uint64_t* subPages = nullptr;
        if (TIFFGetField(tiff, TIFFTAG_SUBIFD, &subCount, &subPages) != 1 || subPages == nullptr) return false;
        for (int i = 0; i < subCount && i < kMaskPagesPeeked; ++i)
            if (ChainHasMask(peek, subPages[i], false, width, height)) return true;
        return false;
    });
}

}  // namespace orvane::codec
