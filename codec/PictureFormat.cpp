// IdentifyPicture: each format's signature, tried in an order that keeps the
// formats without one (TGA, icons) from taking the files of the others.
#include "codec/PictureFormat.h"

#include "base/ByteFields.h"

#include <cstring>

namespace orvane::codec {
namespace {
constexpr char kTgaSignature[] = "TRUEVISION-XFILE.";  // with its NUL, the last 18 bytes of a TGA file
constexpr std::size_t kTgaFooterSize = 26;

bool HeadMatches(const FileEnds& file, std::size_t at, const void* bytes, std::size_t length) {
    return at + length <= file.headSize && std::memcmp(file.head + at, bytes, length) == 0;
}

bool IsTga(const FileEnds& file) {
    return file.fileSize >= 18 + kTgaFooterSize && file.tailSize >= 18 &&
           std::memcmp(file.tail + file.tailSize - 18, kTgaSignature, 18) == 0;
}

bool IsIco(const FileEnds& file) {
    if (file.headSize < 6) return false;
    const std::uint32_t type = Le16(file.head + 2);
    return Le16(file.head) == 0 && (type == 1 || type == 2) && Le16(file.head + 4) > 0;
}
}  // namespace

PictureFormat IdentifyPicture(const FileEnds& file) {
    if (HeadMatches(file, 0, "BM", 2)) return PictureFormat::Bmp;
    if (HeadMatches(file, 0, kPngSignature, sizeof kPngSignature)) return PictureFormat::Png;
    if (HeadMatches(file, 0, "\xFF\xD8\xFF", 3)) return PictureFormat::Jpeg;
    if (HeadMatches(file, 0, "GIF87a", 6) || HeadMatches(file, 0, "GIF89a", 6)) return PictureFormat::Gif;
    for (const auto& signature : kTiffSignatures)
        if (HeadMatches(file, 0, signature, sizeof signature)) return PictureFormat::Tiff;
    if (HeadMatches(file, 0, "RIFF", 4) && HeadMatches(file, 8, "WEBP", 4)) return PictureFormat::WebP;
    // A TGA file has no signature at its start, and may begin as an icon does.
    if (IsTga(file)) return PictureFormat::Tga;
    if (IsIco(file)) return PictureFormat::Ico;
    return PictureFormat::Unknown;
}

PictureFormat IdentifyPicture(const unsigned char* bytes, std::size_t size) {
    const std::size_t head = size < kSignatureHeadBytes ? size : kSignatureHeadBytes;
    const std::size_t tail = size < kSignatureTailBytes ? size : kSignatureTailBytes;
    return IdentifyPicture(FileEnds{bytes, head, bytes + size - tail, tail, size});
}

}  // namespace orvane::codec
