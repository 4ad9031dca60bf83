// RunWhole: the slid picture made whole in memory, then written by the
// table's writer (in the Windows build, which writes BMP alone, by the
// dialog's own).
#include "cli/WholeRun.h"

#include "cli/OutputReplacement.h"
#include "cli/ProgressLine.h"
#include "cli/SlideOutcomes.h"
#include "raster/PictureIo.h"
#include "slide/SlidePicture.h"

#include "codec/OutputFormats.h"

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

// The whole slid picture written as job.writer.format, a format of colour
// words (BMP, JPEG), by the table's writer, handed the picture at once;
// --verbose's lines about OUTPUT erase `progress` first.
SlideOutcome WriteWhole(const SlideJob& job, const VideoBuffer& output, ProgressLine& progress) {
    const std::string& path = job.output;
    const std::string tooLarge = codec::OutputSizeProblem(job.writer.format, output.m_width, output.m_height);
    if (!tooLarge.empty()) return OutputTooLarge(path, tooLarge);
    const OutputTeller tell = VerboseTeller(job.verbose, progress);
    const int replaced = ReplaceOutput(path, codec::NeedsSeeking(job.writer), tell, job.sidecars, [&](int file) {
        int error = 0;
        std::unique_ptr<codec::PictureWriter> writer =
            codec::OpenPictureWriter(file, output.m_width, output.m_height, job.writer, error);
        if (writer == nullptr) return error != 0 ? error : EIO;
        // A buffer keeps its rows bottom-up, as a bitmap section does.
        error = writer->WriteBottomUp(reinterpret_cast<const std::uint32_t*>(output.m_pBits), output.m_width);
        return error != 0 ? error : writer->Finish();
    });
    if (replaced != 0) return ReplacementFailed(path, job.writer.format, replaced);
    return {kExitSuccess, ""};
}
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
    outcome = WriteWhole(job, output, progress);
    progress.Advance(output.m_height);
    return outcome;
}

}  // namespace orvane
