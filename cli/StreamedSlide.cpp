// SlideStreamed: INPUT read a band of rows at a time, slid and written into
// OUTPUT as the bands come, in the format OUTPUT asks for: as colour words
// for the formats that hold 8-bit colour (BMP, JPEG), in the picture's own
// samples for those that keep them (PNG, TIFF).
#include "cli/StreamedSlide.h"

#include "cli/BandPipeline.h"
#include "cli/EdgeLatitudes.h"
#include "cli/FillValue.h"
#include "cli/OutputReplacement.h"
#include "cli/ProgressLine.h"
#include "cli/SlideOutcomes.h"
#include "codec/AlphaAddedRows.h"
#include "codec/OutputFormats.h"
#include "codec/tiff/TiffWriter.h"  // GdalNoDataText: the fill as the TIFF names it
#include "slide/SlideBand.h"
#include "slide/SlidePlan.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace orvane {

namespace {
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

// The checks both ways share before OUTPUT is touched: INPUT's size, its
// latitudes, and an output width OUTPUT's format holds.
std::optional<SlideOutcome> PlanSlide(const SlideOptions& options, const SlideJob& job, int width, int height,
                                      std::optional<SlidePlan>& plan) {
    if (width < 2 || height < 2) return ReadFailed(options.input, {ReadProblem::PictureTooSmall, 0, width, height});
    Latitudes latitudes;
    if (std::optional<SlideOutcome> refused = EdgeLatitudesFor(options, job, height, latitudes)) return refused;
    plan.emplace(width, height, latitudes.top, latitudes.bottom, latitudes.outTop);
    const int outWidth = plan->OutputWidth();
    if (outWidth < 2) return NothingToSlide();
    const std::string tooLarge = codec::OutputSizeProblem(job.writer.format, outWidth, height);
    if (!tooLarge.empty()) return OutputTooLarge(options.output, tooLarge);
    return std::nullopt;
}

// OUTPUT replaced by the rows `run` slides into a writer opened with
// `settings`. Timed from here, opening OUTPUT included (a FIFO waits for its
// reader); the progress line is drawn only inside the replacement, whose
// signal handlers erase it, and erased on leaving, before any line that says
// why the job failed.
template <typename Run>
SlideOutcome WriteBands(const SlideOptions& options, const SlideJob& job, int outWidth, int height,
                        const codec::WriterSettings& settings, Run run) {
    ProgressLine progress(height, !job.quiet);
    BandFailure failure;
    const int replaced = ReplaceOutput(options.output, [&](const char* file) {
        int error = 0;
        std::unique_ptr<codec::PictureWriter> writer = codec::OpenPictureWriter(file, outWidth, height, settings, error);
        if (writer == nullptr) {
            failure.writeError = error != 0 ? error : EIO;
            return failure.writeError;
        }
        failure = run(*writer, [&](int rowsDone) { progress.Advance(rowsDone); });
        if (failure.Any()) return failure.writeError != 0 ? failure.writeError : EIO;
        failure.writeError = writer->Finish();
        return failure.writeError;
    });
    if (failure.outOfMemory) return SlideOutcome{kExitMemory, "Not enough memory for the bands of " + options.input};
    if (failure.read.problem != RowsProblem::None) return ReadFailed(options.input, AsReadError(failure.read));
    if (replaced != 0) return WriteFailed(options.output, {-2, replaced});
    return SlideOutcome{kExitSuccess, ""};
}

BandSettings BandsOf(const SlideJob& job, int bandRows, std::function<void(int)> progress) {
    BandSettings settings;
    settings.threads = job.threads;
    settings.pool = job.pool;
    settings.bandRows = bandRows;
    settings.progress = std::move(progress);
    return settings;
}

SlideOutcome SlideWords(const SlideOptions& options, const SlideJob& job, codec::PictureRows& rows, int bandRows) {
    std::optional<SlidePlan> plan;
    if (std::optional<SlideOutcome> refused = PlanSlide(options, job, rows.Width(), rows.Height(), plan))
        return *refused;
    const int outWidth = plan->OutputWidth();
    return WriteBands(options, job, outWidth, rows.Height(), job.writer, [&](codec::PictureWriter& writer, auto progress) {
        return RunBands(rows, *plan, outWidth, writer, BandsOf(job, bandRows, progress));
    });
}
}  // namespace

SlideOutcome SlideSamples(const SlideOptions& options, const SlideJob& job, std::unique_ptr<codec::SampleRows> rows,
                          int bandRows) {
    const SampleFormat read = rows->Format();
    const std::string cannotHold = codec::OutputSamplesProblem(job.writer.format, read);
    if (!cannotHold.empty()) return OutputTooLarge(options.output, cannotHold);
    if (options.fill) {
        const std::string problem = FillProblem(read.type, *options.fill);
        if (!problem.empty())
            return {kExitUsage, "orvane-slide: " + options.input + ": " + problem + " (it holds " +
                                    Described(read) + ")"};
    }
    const double fill = options.fill.value_or(DefaultFill(read.type));
    // A colour picture keeps, as it always has, a transparent outside rather
    // than a made-up colour there, unless a fill is asked for; grey pictures
    // (height maps) and quantities get the fill that GIS tools mask.
    if (!read.HasAlpha() && !read.IsGrey() && !read.IsQuantity() && !options.fill)
        rows = codec::AlphaAddedRows(std::move(rows));
    const SampleFormat written = rows->Format();

    std::optional<SlidePlan> plan;
    if (std::optional<SlideOutcome> refused = PlanSlide(options, job, rows->Width(), rows->Height(), plan))
        return *refused;
    const int outWidth = plan->OutputWidth();
    codec::WriterSettings settings = job.writer;
    settings.samples = written;
    if (!written.HasAlpha()) settings.noData = fill;
    if (job.verbose)
        std::fprintf(stderr, "orvane-slide: %s: %s, written as %s%s\n", options.input.c_str(),
                     Described(read).c_str(), Described(written).c_str(),
                     written.HasAlpha() ? ", transparent where the slide leaves no picture"
                                        : (", filled with " + codec::GdalNoDataText(fill) + " where the slide leaves no picture").c_str());
    return WriteBands(options, job, outWidth, rows->Height(), settings, [&](codec::PictureWriter& writer, auto progress) {
        return RunSampleBands(*rows, *plan, outWidth, writer, fill, BandsOf(job, bandRows, progress));
    });
}

std::optional<SlideOutcome> SamplesRefused(const SlideOptions& options, const SlideJob& job) {
    codec::RowsStatus status;
    const std::unique_ptr<codec::SampleRows> rows = codec::OpenSampleRows(options.input.c_str(), status);
    if (rows == nullptr) return std::nullopt;
    const std::string cannotHold = codec::OutputSamplesProblem(job.writer.format, rows->Format());
    if (cannotHold.empty()) return std::nullopt;
    return OutputTooLarge(options.output, cannotHold);
}

std::optional<SlideOutcome> SlideStreamed(const SlideOptions& options, const SlideJob& job, int bandRows) {
    const OutputFormat format = job.writer.format;
    codec::RowsStatus status;
    if (codec::KeepsSamples(format)) {
        std::unique_ptr<codec::SampleRows> rows = codec::OpenSampleRows(options.input.c_str(), status);
        if (rows == nullptr) {
            if (status.problem == RowsProblem::Whole) return std::nullopt;
            return ReadFailed(options.input, AsReadError(status));
        }
        return SlideSamples(options, job, std::move(rows), bandRows);
    }

    if (format == OutputFormat::Bmp && !OffsetsWritable(options.output)) return std::nullopt;
    std::unique_ptr<codec::PictureRows> rows = codec::OpenPictureRows(options.input.c_str(), status);
    if (rows == nullptr) {
        if (status.problem == RowsProblem::Whole) return std::nullopt;
        // Signed and float samples are no colours; the formats that keep them are named.
        if (status.problem == RowsProblem::NotAPicture)
            if (std::optional<SlideOutcome> refused = SamplesRefused(options, job)) return refused;
        return ReadFailed(options.input, AsReadError(status));
    }
    // Past 2^24 rows only the plain slide keeps the sampler's rounding.
    if (rows->Height() >= kMostBandedRows) return std::nullopt;
    return SlideWords(options, job, *rows, bandRows);
}

SlideOutcome WriteInFormat(const std::string& path, const VideoBuffer& output, const SlideJob& job) {
    const std::string tooLarge = codec::OutputSizeProblem(job.writer.format, output.m_width, output.m_height);
    if (!tooLarge.empty()) return OutputTooLarge(path, tooLarge);
    const int replaced = ReplaceOutput(path, [&](const char* file) {
        int error = 0;
        std::unique_ptr<codec::PictureWriter> writer =
            codec::OpenPictureWriter(file, output.m_width, output.m_height, job.writer, error);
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

}  // namespace orvane
