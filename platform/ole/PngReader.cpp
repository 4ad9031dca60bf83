// ReadPng: the codec's PNG decoder, the batch command's too, over the bytes in
// memory; the header and its size judged before any row is decoded, and an
// interlaced picture's passes read here into the whole picture.
#include "platform/ole/PngReader.h"

#include "codec/png/PngRows.h"
#include "codec/DecodeLimits.h"
#include "platform/ole/DrainedRows.h"

std::unique_ptr<DecodedPicture> ReadPng(const BYTE* bytes, std::size_t size) {
    orvane::codec::RowsStatus status;
    orvane::codec::RowFile file = InMemory(bytes, size);
    if (file == nullptr) return nullptr;
    std::unique_ptr<orvane::codec::PngDecoder> png = orvane::codec::PngDecoder::Open(std::move(file), status);
    if (png == nullptr) {
        Succeeded(status);
        return nullptr;
    }
    const std::int64_t width = png->Width(), height = png->Height();
    if (!SizeAccepted(width, height) || !CostBounded(width, height, size, kDeflateDensity)) return nullptr;
    if (!Succeeded(png->Start())) return nullptr;
    if (!png->Interlaced()) return Drained(*png);
    std::unique_ptr<PixelPicture> picture = PixelPicture::Make(png->Width(), png->Height());
    if (picture == nullptr || !Succeeded(png->ReadInterlaced(picture->MutableRow(0), std::ptrdiff_t{png->Width()} * 4)))
        return nullptr;
    return picture;
}
