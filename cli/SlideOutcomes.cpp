// The lines orvane-slide ends a failed job with.
#include "cli/SlideOutcomes.h"

#include "base/SizeText.h"
#include "cli/CommandLine.h"
#ifndef _WIN32
#include "codec/OutputFormats.h"  // OutputStreamProblem
#endif
#include "platform/kernel/SystemError.h"
#include "raster/PictureMessages.h"

#include <cerrno>

namespace orvane {

SlideOutcome ReadFailed(const std::string& path, const ReadError& error) {
    if (error.problem == ReadProblem::OutOfMemory) return {kExitMemory, "Not enough memory to read image from " + path};
    std::string reason = DescribeReadError(error);
    // Only a picture read whole meets these limits; say which pictures avoid them.
    if (error.problem == ReadProblem::PictureTooLarge || error.problem == ReadProblem::FileTooLarge)
        reason += PicturesReadInBands();
    return {kExitRead, kReadErrorText + path + ": " + reason};
}

#ifndef _WIN32
SlideOutcome RowsReadFailed(const std::string& path, const codec::RowsStatus& status) {
    using codec::RowsProblem;
    switch (status.problem) {
        case RowsProblem::System: return ReadFailed(path, {ReadProblem::System, status.systemError, 0, 0});
        case RowsProblem::NotAPicture: {
            SlideOutcome outcome = ReadFailed(path, {ReadProblem::NotAPicture, 0, 0, 0});
            // A valid file of a format read here: what it holds that no reader takes.
            if (status.holds[0] != '\0') outcome.message += std::string(" (") + status.holds + ")";
            return outcome;
        }
        case RowsProblem::TooLarge: return ReadFailed(path, {ReadProblem::PictureTooLarge, 0, 0, 0});
        case RowsProblem::OutOfMemory: return ReadFailed(path, {ReadProblem::OutOfMemory, 0, 0, 0});
        case RowsProblem::None:
        case RowsProblem::Whole:
        case RowsProblem::Damaged: break;
    }
    return ReadFailed(path, {ReadProblem::Damaged, 0, 0, 0});
}
#endif

SlideOutcome NotARegularFile(const std::string& path) {
    return {kExitRead, kReadErrorText + path + ": not a regular file (pipes and devices are not read)"};
}

SlideOutcome SameFile(const std::string& input, const std::string& output) {
    return {kExitUsage, kLineStart + std::string("'") + input + "' and '" + output +
                            "' are the same file: the slide is never written over the picture it reads"};
}

SlideOutcome NothingToSlide() {
    return {kExitNoPicture,
            "No picture to write: every row lies beyond the latitude limit near the poles, the output would "
            "be narrower than 2 pixels, or a latitude is not a finite number"};
}

SlideOutcome SlidTooLarge() {
    return {kExitNoPicture, "No picture to write: the slid picture would be wider than a picture may be (at most " +
                                WholePictureLimitText() + ")"};
}

SlideOutcome NoMemoryForSlid(const std::string& path, int width, int height) {
    return {kExitMemory, "Not enough memory for the slid picture of " + path + ", " + PixelsText(width, height)};
}

SlideOutcome NoMemoryForBands(const std::string& path) {
    return {kExitMemory, "Not enough memory for the bands of " + path};
}

SlideOutcome FillRefused(const std::string& path, const std::string& problem, SampleFormat samples) {
    return {kExitUsage, kLineStart + path + ": " + problem + " (it holds " + Described(samples) + ")"};
}

SlideOutcome WriteFailed(const std::string& path, const WriteError& error) {
    // Memory, not OUTPUT, is what failed, whichever writer or library ran out.
    if (platform::IsOutOfMemoryError(error.systemError))
        return {kExitMemory, "Not enough memory to write image to " + path};
    return {kExitWrite, kWriteErrorText + path + ": " + DescribeWriteError(error)};
}

SlideOutcome OutputTooLarge(const std::string& path, const std::string& reason) {
    return {kExitWrite, kWriteErrorText + path + ": " + reason};
}

#ifndef _WIN32
SlideOutcome ReplacementFailed(const std::string& path, codec::OutputFormat format, int error) {
    if (error == ESPIPE) {
        const std::string problem = codec::OutputStreamProblem(format);
        if (!problem.empty()) return OutputTooLarge(path, problem);  // the line of the format's other refusals
    }
    return WriteFailed(path, {-2, error});
}
#endif

#ifdef _WIN32
std::string PicturesReadInBands() { return ""; }
#else
std::string PicturesReadInBands() {
    return "; pictures stored row by row (baseline JPEG, PNG not interlaced, BMP, TIFF in strips or tiles) are read "
           "a band at a time, whatever their size";
}
#endif

}  // namespace orvane
