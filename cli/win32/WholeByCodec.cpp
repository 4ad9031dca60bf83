// ReadWholeByCodec in the Windows build: a JPEG decoded whole by the codec's
// decoder (codec/jpeg/JpegRows.h) with the Linux build's checks of its size
// and its cost (codec/DecodeLimits.h), its rows put into the picture
// bottom-up and opaque, as the Linux build's whole-picture reader gives an
// opaque picture's pixels.
#include "cli/WholeByCodec.h"

#include "codec/DecodeLimits.h"
#include "codec/IdentifiedFile.h"
#include "codec/jpeg/JpegRows.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace orvane {

namespace {
ReadError Failed(ReadProblem problem) { return ReadError{problem, 0, 0, 0}; }

// The reader's failure as the whole-picture reader says it.
ReadError FailedAs(const codec::RowsStatus& status) {
    switch (status.problem) {
        case codec::RowsProblem::System: return ReadError{ReadProblem::System, status.systemError, 0, 0};
        case codec::RowsProblem::OutOfMemory: return Failed(ReadProblem::OutOfMemory);
        case codec::RowsProblem::TooLarge: return Failed(ReadProblem::PictureTooLarge);
        case codec::RowsProblem::NotAPicture: return Failed(ReadProblem::NotAPicture);
        case codec::RowsProblem::None:
        case codec::RowsProblem::Whole:
        case codec::RowsProblem::Damaged: break;
    }
    return Failed(ReadProblem::Damaged);
}
}  // namespace

std::optional<ReadError> ReadWholeByCodec(VideoBuffer& picture, const std::string& path) {
    codec::IdentifiedFile file;
    codec::RowsStatus status;
    // A file that cannot be opened is the whole-picture reader's to refuse.
    if (!codec::OpenIdentified(path.c_str(), file, status) || file.format != codec::PictureFormat::Jpeg)
        return std::nullopt;
    if (file.size > kLargestReadableFile) return Failed(ReadProblem::FileTooLarge);
    const std::unique_ptr<codec::JpegDecoder> jpeg = codec::JpegDecoder::Open(std::move(file.file), status);
    if (jpeg == nullptr) return FailedAs(status);
    const int width = jpeg->Width(), height = jpeg->Height();
    if (!SizeAccepted(width, height)) return ReadError{ReadProblem::PictureTooLarge, 0, width, height};
    if (!CostBounded(width, height, static_cast<std::size_t>(file.size), JpegDensity(jpeg->Arithmetic())))
        return Failed(ReadProblem::Damaged);
    status = jpeg->Start();
    if (status.problem != codec::RowsProblem::None) return FailedAs(status);
    const int created = picture.Create(width, height);
    if (created < 0)
        return ReadError{created == -2             ? ReadProblem::OutOfMemory
                         : width < 2 || height < 2 ? ReadProblem::PictureTooSmall
                                                   : ReadProblem::PictureTooLarge,
                         0, width, height};
    // The picture keeps its rows bottom-up: the first from the top is its last.
    auto* words = reinterpret_cast<std::uint32_t*>(picture.m_pBits);
    status = jpeg->Read(words + static_cast<std::ptrdiff_t>(height - 1) * width, -width, height);
    if (status.problem != codec::RowsProblem::None) {
        picture.Release();
        return FailedAs(status);
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count; ++i) words[i] |= 0xFF000000u;
    return ReadError{};
}

}  // namespace orvane
