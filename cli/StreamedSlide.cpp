// SlideStreamed: INPUT read a band of rows at a time, slid and written into
// OUTPUT as the bands come, in the format OUTPUT asks for.
#include "cli/StreamedSlide.h"

#include "cli/BandPipeline.h"
#include "cli/EdgeLatitudes.h"
#include "cli/OutputReplacement.h"
#include "cli/PictureWriters.h"
#include "cli/ProgressLine.h"
#include "cli/SlideOutcomes.h"
#include "slide/SlideBand.h"
#include "slide/SlidePlan.h"

#include <cerrno>
#include <sys/stat.h>

namespace {
using namespace orvane;
using codec::OutputFormat;
using codec::RowsProblem;

ReadError AsReadError(const codec::RowsStatus& status) {
    switch (status.problem) {
        case RowsProblem::System: return {ReadProblem::System, status.systemError, 0, 0};
        case RowsProblem::NotAPicture: return {ReadProblem::NotAPicture, 0, 0, 0};
        case RowsProblem::TooLarge: return {ReadProblem::PictureTooLarge, 0, 0, 0};
        case RowsProblem::OutOfMemory: return {ReadProblem::OutOfMemory, 0, 0, 0};
        case RowsProblem::None:
        case RowsProblem::Whole:
        case RowsProblem::Damaged: break;
    }
    return {ReadProblem::Damaged, 0, 0, 0};
}

// A BMP goes in by offset from the end of the file, which only a file (or
// what stands for one) allows; a pipe or a device takes the whole picture in
// order, as it always has.
bool OffsetsWritable(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode);
}
}  // namespace

std::optional<SlideOutcome> SlideStreamed(const SlideOptions& options, const SlideJob& job, int bandRows) {
    const OutputFormat format = job.writer.format;
    if (format == OutputFormat::Bmp && !OffsetsWritable(options.output)) return std::nullopt;

    codec::RowsStatus status;
    std::unique_ptr<codec::PictureRows> rows = codec::OpenPictureRows(options.input.c_str(), status);
    if (rows == nullptr) {
        if (status.problem == RowsProblem::Whole) return std::nullopt;
        return ReadFailed(options.input, AsReadError(status));
    }
    const int width = rows->Width();
    const int height = rows->Height();
    // Past 2^24 rows only the plain slide keeps the sampler's rounding.
    if (height >= kMostBandedRows) return std::nullopt;
    if (width < 2 || height < 2) return ReadFailed(options.input, {ReadProblem::PictureTooSmall, 0, width, height});

    Latitudes latitudes;
    if (std::optional<SlideOutcome> refused = EdgeLatitudesFor(options, job, height, latitudes)) return refused;
    const SlidePlan plan(width, height, latitudes.top, latitudes.bottom, latitudes.outTop);
    const int outWidth = plan.OutputWidth();
    if (outWidth < 2) return NothingToSlide();
    const std::string tooLarge = codec::OutputSizeProblem(format, outWidth, height);
    if (!tooLarge.empty()) return OutputTooLarge(options.output, tooLarge);

    // Timed from here, opening OUTPUT included (a FIFO waits for its reader);
    // drawn only inside the replacement, whose signal handlers erase it, and
    // erased on leaving, before any line that says why the job failed.
    ProgressLine progress(height, !job.quiet);
    BandFailure failure;
    const int replaced = ReplaceOutput(options.output, [&](const char* file) {
        int error = 0;
        std::unique_ptr<codec::PictureWriter> writer = OpenPictureWriter(file, outWidth, height, job.writer, error);
        if (writer == nullptr) {
            failure.writeError = error != 0 ? error : EIO;
            return failure.writeError;
        }
        BandSettings settings;
        settings.threads = job.threads;
        settings.bandRows = bandRows;
        settings.progress = [&](int rowsDone) { progress.Advance(rowsDone); };
        failure = RunBands(*rows, plan, outWidth, *writer, settings);
        if (failure.Any()) return failure.writeError != 0 ? failure.writeError : EIO;
        failure.writeError = writer->Finish();
        return failure.writeError;
    });
    if (failure.outOfMemory) return SlideOutcome{kExitMemory, "Not enough memory for the bands of " + options.input};
    if (failure.read.problem != RowsProblem::None) return ReadFailed(options.input, AsReadError(failure.read));
    if (replaced != 0) return WriteFailed(options.output, {-2, replaced});
    return SlideOutcome{kExitSuccess, ""};
}

SlideOutcome WriteInFormat(const std::string& path, const VideoBuffer& output, const SlideJob& job) {
    const std::string tooLarge = codec::OutputSizeProblem(job.writer.format, output.m_width, output.m_height);
    if (!tooLarge.empty()) return OutputTooLarge(path, tooLarge);
    const int replaced = ReplaceOutput(path, [&](const char* file) {
        int error = 0;
        std::unique_ptr<codec::PictureWriter> writer =
            OpenPictureWriter(file, output.m_width, output.m_height, job.writer, error);
        if (writer == nullptr) return error != 0 ? error : EIO;
        // A buffer keeps its rows bottom-up; the writer takes them from the top.
        const auto* words = reinterpret_cast<const std::uint32_t*>(output.m_pBits);
        for (int row = output.m_height - 1; row >= 0; --row) {
            error = writer->Write(words + static_cast<std::size_t>(row) * output.m_width, output.m_width, 1);
            if (error != 0) return error;
        }
        return writer->Finish();
    });
    if (replaced != 0) return WriteFailed(path, {-2, replaced});
    return {kExitSuccess, ""};
}

OutputFormat OutputFormatOf(const SlideOptions& options) {
    return options.format.value_or(codec::FormatOfPath(options.output));
}

std::string PicturesReadInBands() {
    return "; pictures stored row by row (baseline JPEG, PNG not interlaced, BMP, TIFF in strips or tiles) are read "
           "a band at a time, whatever their size";
}
