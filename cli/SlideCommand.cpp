// RunSlide: the picture loaded, slid and written by the engine alone, with
// the reason of any failure in the line for standard error. A picture stored
// row by row streams through in bands (cli/StreamedSlide.h); any other is
// read, slid and written whole.
#include "cli/SlideCommand.h"

#include "cli/EdgeLatitudes.h"
#ifndef _WIN32
#include "cli/LoadedPictureRows.h"
#include "codec/OutputFormats.h"
#endif
#include "cli/OutputReplacement.h"
#include "cli/ProgressLine.h"
#include "cli/SlideJob.h"
#include "cli/SlideOutcomes.h"
#include "cli/StreamedSlide.h"
#include "raster/PictureIo.h"
#include "raster/PictureMessages.h"
#include "slide/SlidePicture.h"

#include <cerrno>
#include <sys/stat.h>

namespace orvane {

namespace {
std::string SizeText(const VideoBuffer& buffer) {
    return std::to_string(buffer.m_width) + " x " + std::to_string(buffer.m_height) + " pixels";
}

// Only whole regular files are read: a pipe, a terminal or a device is
// refused before anything is taken from it.
bool IsOtherThanFileOrFolder(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

SlideJob JobOf(const SlideOptions& options) {
    SlideJob job;
    job.latitudes = kDefaultLatitudes;
    if (options.latTop) job.latitudes.top = *options.latTop;
    if (options.latBottom) job.latitudes.bottom = *options.latBottom;
    if (options.outLatTop) job.latitudes.outTop = *options.outLatTop;
    // Rows are independent, so the batch command shares them among the
    // cores; the bytes are the same on any number of threads.
    job.threads = options.threads > 0 ? options.threads : DefaultThreadCount();
    job.writer.format = OutputFormatOf(options);
    job.writer.jpegQuality = options.quality;
    job.writer.threads = job.threads;
    job.quiet = options.quiet;
    job.verbose = options.verbose;
    return job;
}

SlideOutcome Load(const std::string& path, VideoBuffer& input) {
    const ReadError error = ReadPictureFile(input, path.c_str(), FILE_SHARE_READ);
    if (error.problem == ReadProblem::None) return {kExitSuccess, ""};
    return ReadFailed(path, error);
}

SlideOutcome Slide(const SlideOptions& options, const SlideJob& job, const VideoBuffer& input, VideoBuffer& output) {
    Latitudes latitudes;
    if (std::optional<SlideOutcome> refused = EdgeLatitudesFor(options, job, input.m_height, latitudes)) return *refused;
    const SlideResult result = job.pool != nullptr ? SlidePicture(input, latitudes, *job.pool, output)
                                                    : SlidePicture(input, latitudes, job.threads, output);
    switch (result) {
        case SlideResult::Made: return {kExitSuccess, ""};
        case SlideResult::NoPicture: return NothingToSlide();
        case SlideResult::TooLarge:
            return {kExitNoPicture, "No picture to write: the slid picture would be wider than a picture may be (at "
                                    "most 2 GiB of pixels, at 4 bytes a pixel)"};
        case SlideResult::OutOfMemory:
            return {kExitMemory, "Not enough memory for the slid picture of " + options.input + ", " +
                                     SizeText(output)};
    }
    return NothingToSlide();
}

// OUTPUT replaced whole (cli/OutputReplacement.h): a failed or interrupted
// write leaves the old file as it was.
SlideOutcome WriteBmp(const std::string& path, const VideoBuffer& output) {
    WriteError writerError;
    const int failure = ReplaceOutput(path, [&](const char* file) {
        writerError = WriteBmpFile(output, file);
        if (writerError.result >= 0) return 0;
        return writerError.systemError > 0 ? writerError.systemError : EIO;  // failed, whatever the reason
    });
    if (failure == 0) return {kExitSuccess, ""};
    // The writer's own reason when it failed; otherwise the replacement's.
    return WriteFailed(path, writerError.result < 0 ? writerError : WriteError{-2, failure});
}

SlideOutcome SlideWhole(const SlideOptions& options, const SlideJob& job) {
    VideoBuffer input;
    SlideOutcome outcome = Load(options.input, input);
#ifndef _WIN32
    if (outcome.code == kExitRead)
        if (std::optional<SlideOutcome> refused = SamplesRefused(options, job)) return *refused;
    // The formats that keep samples take the loaded picture the way they take
    // any other: through the sample slide.
    if (outcome.code == kExitSuccess && codec::KeepsSamples(job.writer.format))
        return SlideSamples(options, job, LoadedPictureRows(input));
#endif
    if (outcome.code != kExitSuccess) return outcome;
    // Rows slid so far; erased on return, before main prints any line.
    ProgressLine progress(input.m_height, !options.quiet);
    VideoBuffer output;
    outcome = Slide(options, job, input, output);
    if (outcome.code != kExitSuccess) return outcome;
    progress.Advance(output.m_height);
    // The input's memory goes back before the file is written.
    input.Release();
    outcome = job.writer.format == codec::OutputFormat::Bmp ? WriteBmp(options.output, output)
                                                            : WriteInFormat(options.output, output, job);
    progress.Advance(output.m_height);
    return outcome;
}
}  // namespace

SlideOutcome RunSlide(const SlideOptions& options) {
    if (IsOtherThanFileOrFolder(options.input))
        return {kExitRead, kReadErrorText + options.input + ": not a regular file (pipes and devices are not read)"};
    SlideJob job = JobOf(options);
    // One pool of workers for the whole job: the slide's and the writer's.
    WorkerPool pool(job.threads);
    job.pool = &pool;
    job.writer.pool = &pool;
    if (std::optional<SlideOutcome> refused = FindFileLatitudes(options, job)) return *refused;
    if (std::optional<SlideOutcome> streamed = SlideStreamed(options, job)) return *streamed;
    return SlideWhole(options, job);
}

}  // namespace orvane
