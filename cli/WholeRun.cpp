// RunWhole: the slid picture made whole in memory, then written; BMP by the
// dialog's own writer, the other formats of colour words by the table's.
#include "cli/WholeRun.h"

#include "cli/OutputReplacement.h"
#include "cli/ProgressLine.h"
#include "cli/SlideOutcomes.h"
#include "raster/PictureIo.h"
#include "slide/SlidePicture.h"

#ifndef _WIN32
#include "codec/OutputFormats.h"
#endif

#include <cerrno>
#include <cstdint>

namespace orvane {

namespace {
SlideOutcome Slide(const SlideJob& job, const VideoBuffer& input, VideoBuffer& output) {
    const SlideResult result = job.pool != nullptr ? SlidePicture(input, job.latitudes, *job.pool, output)
                                                    : SlidePicture(input, job.latitudes, job.threads, output);
    switch (result) {
        case SlideResult::Made: return {kExitSuccess, ""};
        case SlideResult::NoPicture: return NothingToSlide();
        case SlideResult::TooLarge: return SlidTooLarge();
        case SlideResult::OutOfMemory: return NoMemoryForSlid(job.input, output.m_width, output.m_height);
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

#ifdef _WIN32
// Never reached: this build's options take BMP alone.
SlideOutcome WriteInFormat(const SlideJob& job, const VideoBuffer&) {
    return OutputTooLarge(job.output, "this build writes BMP only");
}
#else
// The whole slid picture written as job.writer.format, for the formats of
// colour words other than BMP (JPEG).
SlideOutcome WriteInFormat(const SlideJob& job, const VideoBuffer& output) {
    const std::string& path = job.output;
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
#endif
}  // namespace

SlideOutcome RunWhole(const SlideJob& job, SlideSource& source) {
    VideoBuffer& input = source.picture;
    // Rows slid so far; erased on return, before main prints any line.
    ProgressLine progress(input.m_height, !job.quiet);
    VideoBuffer output;
    SlideOutcome outcome = Slide(job, input, output);
    if (outcome.code != kExitSuccess) return outcome;
    progress.Advance(output.m_height);
    // The input's memory goes back before the file is written.
    input.Release();
    outcome = job.writer.format == codec::OutputFormat::Bmp ? WriteBmp(job.output, output) : WriteInFormat(job, output);
    progress.Advance(output.m_height);
    return outcome;
}

}  // namespace orvane
