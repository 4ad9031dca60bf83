// ReadJpeg: the codec's JPEG decoder, the batch command's too, over the bytes
// in memory; the header and its size judged before decoding starts.
#include "platform/ole/JpegReader.h"

#include "codec/jpeg/JpegRows.h"
#include "codec/DecodeLimits.h"
#include "platform/ole/DrainedRows.h"

std::unique_ptr<DecodedPicture> ReadJpeg(const BYTE* bytes, std::size_t size) {
    orvane::codec::RowsStatus status;
    orvane::codec::RowFile file = InMemory(bytes, size);
    if (file == nullptr) return nullptr;
    std::unique_ptr<orvane::codec::JpegDecoder> jpeg = orvane::codec::JpegDecoder::Open(std::move(file), status);
    if (jpeg == nullptr) {
        Succeeded(status);
        return nullptr;
    }
    const long width = jpeg->Width(), height = jpeg->Height();
    if (!SizeAccepted(width, height) || !CostBounded(width, height, size, JpegDensity(jpeg->Arithmetic())))
        return nullptr;
    if (!Succeeded(jpeg->Start())) return nullptr;
    return Drained(*jpeg);
}
