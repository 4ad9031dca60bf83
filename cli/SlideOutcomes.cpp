// The lines orvane-slide ends a failed job with.
#include "cli/SlideOutcomes.h"

#include "cli/StreamedSlide.h"
#include "platform/kernel/SystemError.h"
#include "raster/PictureMessages.h"

namespace orvane {

SlideOutcome ReadFailed(const std::string& path, const ReadError& error) {
    if (error.problem == ReadProblem::OutOfMemory) return {kExitMemory, "Not enough memory to read image from " + path};
    std::string reason = DescribeReadError(error);
    // Only a picture read whole meets these limits; say which pictures avoid them.
    if (error.problem == ReadProblem::PictureTooLarge || error.problem == ReadProblem::FileTooLarge)
        reason += PicturesReadInBands();
    return {kExitRead, kReadErrorText + path + ": " + reason};
}

SlideOutcome NothingToSlide() {
    return {kExitNoPicture,
            "No picture to write: every row lies beyond the latitude limit near the poles, the output would "
            "be narrower than 2 pixels, or a latitude is not a finite number"};
}

SlideOutcome WriteFailed(const std::string& path, const WriteError& error) {
    // Memory, not OUTPUT, is what failed, whichever writer or library ran out.
    if (platform::IsOutOfMemoryError(error.systemError)) return {kExitMemory, "Not enough memory to write image to " + path};
    return {kExitWrite, kWriteErrorText + path + ": " + DescribeWriteError(error)};
}

SlideOutcome OutputTooLarge(const std::string& path, const std::string& reason) {
    return {kExitWrite, kWriteErrorText + path + ": " + reason};
}

}  // namespace orvane
