// ReadWholeByCodec in the Windows build: INPUT read whole into memory and
// decoded by the layer's own decoder (platform/ole/PictureDecoder.h), the one
// the Linux build's whole-picture reader draws with, over the same codec
// libraries; its rows put into the picture bottom-up, each pixel the decoder
// left transparent 0 and every other one opaque, as that reader's drawing
// leaves them (raster/LoadPicture.cpp).
#include "cli/WholeByCodec.h"

#include "codec/IdentifiedFile.h"
#include "platform/ole/PictureDecoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace orvane {

namespace {
ReadError Failed(ReadProblem problem) { return ReadError{problem, 0, 0, 0}; }

// The Linux layer's picture object holds its size in HIMETRIC at its screen's
// 96 pixels an inch (platform/gdi/DeviceContext.cpp): a length that does not
// fit a LONG so is no picture there.
constexpr int kHimetricPerInch = 2540;
constexpr int kLayerPixelsPerInch = 96;
bool HimetricFits(int pixels) { return MulDiv(pixels, kHimetricPerInch, kLayerPixelsPerInch) > 0; }
}  // namespace

std::optional<ReadError> ReadWholeByCodec(VideoBuffer& picture, const std::string& path) {
    codec::IdentifiedFile file;
    codec::RowsStatus status;
    // A file that cannot be opened is the whole-picture reader's to refuse,
    // with the system's reason.
    if (!codec::OpenIdentified(path.c_str(), file, status)) return std::nullopt;
    if (file.size > kLargestReadableFile) return Failed(ReadProblem::FileTooLarge);
    const std::size_t size = static_cast<std::size_t>(file.size);
    if (size == 0) return Failed(ReadProblem::NotAPicture);
    std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[size]);
    if (bytes == nullptr) return Failed(ReadProblem::OutOfMemory);
    if (codec::ReadAt(file.file.get(), 0, bytes.get(), size) != size) {
        const codec::RowsStatus shortRead = codec::ShortRead(file.file.get());
        if (shortRead.problem == codec::RowsProblem::System)
            return ReadError{ReadProblem::System, shortRead.systemError, 0, 0};
        return Failed(ReadProblem::Damaged);
    }
    file.file.reset();

    HRESULT result = S_OK;
    const std::unique_ptr<DecodedPicture> decoded = DecodePicture(bytes.get(), size, &result);
    // The file's bytes are let go before the picture is made, as the Linux
    // reader lets go of its stream.
    bytes.reset();
    if (decoded == nullptr) return DecodeFailed(result);
    const int width = decoded->Width(), height = decoded->Height();
    if (!HimetricFits(width) || !HimetricFits(height)) return Failed(ReadProblem::NotAPicture);
    const int created = picture.Create(width, height);
    if (created < 0) return CreateFailed(created, width, height);

    // The picture keeps its rows bottom-up: the first from the top is its last.
    auto* words = reinterpret_cast<std::uint32_t*>(picture.m_pBits);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* from = decoded->Row(y);
        std::uint32_t* to = words + static_cast<std::ptrdiff_t>(height - 1 - y) * width;
        for (int x = 0; x < width; ++x) to[x] = (from[x] >> 24) == 0 ? 0 : from[x] | 0xFF000000u;
    }
    return ReadError{};
}

}  // namespace orvane
