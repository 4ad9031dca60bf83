// The lines orvane-slide ends a failed job with.
#include "cli/SlideOutcomes.h"

#include "base/SizeText.h"
#include "cli/CommandLine.h"
#include "codec/OutputFormats.h"  // OutputStreamProblem
#include "raster/PictureMessages.h"

#include <cerrno>
#include <cstring>

namespace orvane {

namespace {
// The command's system errors are errno values on every system (the file
// calls answer so on Windows too, and the whole road's reader's are turned
// into them); their words are the C library's.
std::string ErrnoText(int error) { return std::strerror(error); }
}  // namespace

SlideOutcome ReadFailed(const std::string& path, const ReadError& error) {
    if (error.problem == ReadProblem::OutOfMemory) return {kExitMemory, "Not enough memory to read image from " + path};
    std::string reason = error.problem == ReadProblem::System ? ErrnoText(error.systemError) : DescribeReadError(error);
    // Only a picture read whole meets these limits; say which pictures avoid them.
    if (error.problem == ReadProblem::PictureTooLarge || error.problem == ReadProblem::FileTooLarge)
        reason += PicturesReadInBands();
    return {kExitRead, kReadErrorText + path + ": " + reason};
}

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
    if (error.systemError == ENOMEM) return {kExitMemory, "Not enough memory to write image to " + path};
    return {kExitWrite, kWriteErrorText + path + ": " +
                            (error.systemError == 0 ? DescribeWriteError(error) : ErrnoText(error.systemError))};
}

SlideOutcome OutputTooLarge(const std::string& path, const std::string& reason) {
    return {kExitWrite, kWriteErrorText + path + ": " + reason};
}

SlideOutcome ReplacementFailed(const std::string& path, codec::OutputFormat format, int error) {
    if (error == ESPIPE) {
        const std::string problem = codec::OutputStreamProblem(format);
        if (!problem.empty()) return OutputTooLarge(path, problem);  // the line of the format's other refusals
    }
    return WriteFailed(path, {-2, error});
}

std::string PicturesReadInBands() {
    return "; pictures stored row by row (baseline JPEG, PNG not interlaced, BMP, TIFF in strips or tiles) are read "
           "a band at a time, whatever their size";
}

}  // namespace orvane
