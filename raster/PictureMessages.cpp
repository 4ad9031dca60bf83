// DescribeReadError and DescribeWriteError: each failure's reason in words.
#include "raster/PictureMessages.h"

#include "base/SizeText.h"
#include "platform/kernel/SystemError.h"
#include "raster/VideoBuffer.h"

namespace orvane {

std::string DescribeReadError(const ReadError& error) {
    const std::string size = PixelsText(error.width, error.height);
    switch (error.problem) {
        case ReadProblem::None: return "no error";
        case ReadProblem::System: return platform::SystemErrorText(error.systemError);
        case ReadProblem::NotAPicture: return "not a picture this program reads";
        case ReadProblem::Damaged: return "damaged or cut short";
        case ReadProblem::PictureTooLarge:
            return (error.width > 0 ? size : std::string("the picture")) + " is too large (at most " +
                   WholePictureLimitText() + ")";
        case ReadProblem::PictureTooSmall: return size + " is too small (at least 2 x 2)";
        case ReadProblem::FileTooLarge: return "a file of 2 GiB or more is too large to read whole";
        case ReadProblem::OutOfMemory: return "not enough memory";
    }
    return "unknown error";
}

std::string WholePictureSizeText() {
    return BytesText(static_cast<std::uint64_t>(kMostPictureBytes) + 1) + " of pixels";
}

std::string WholePictureLimitText() { return WholePictureSizeText() + ", at 4 bytes a pixel"; }

std::string DescribeWriteError(const WriteError& error) {
    // Only systemError is looked at, not result, so call this after a failure: a WriteError left
    // at its defaults gives this text too.
    if (error.systemError == 0) return "no picture to write";
    return platform::SystemErrorText(error.systemError);
}

}  // namespace orvane
