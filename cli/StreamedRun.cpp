// RunStreamed: OUTPUT opened in the job's format and filled as the bands
// come: as colour words for the formats that hold 8-bit colour (BMP, JPEG),
// in the picture's own samples for those that keep them (PNG, TIFF).
#include "cli/StreamedRun.h"

#include "cli/BandPipeline.h"
#include "cli/OutputReplacement.h"
#include "cli/ProgressLine.h"
#include "cli/SlideOutcomes.h"
#include "codec/OutputFormats.h"
#include "codec/SamplesAsWords.h"
#include "slide/SlidePlan.h"

#include <cerrno>

namespace orvane {

namespace {
// OUTPUT replaced by the rows `run` slides into a writer opened with the
// job's settings. Timed from here, opening OUTPUT included (a FIFO waits for
// its reader); the progress line is drawn only inside the replacement, whose
// signal handlers erase it, and erased on leaving, before any line that says
// why the job failed.
template <typename Run>
SlideOutcome WriteBands(const SlideJob& job, Run run) {
    ProgressLine progress(job.height, !job.quiet);
    BandFailure failure;
    const OutputTeller tell = VerboseTeller(job.verbose, progress);
    const int replaced = ReplaceOutput(job.output, codec::NeedsSeeking(job.writer), tell, job.sidecars, [&](int file) {
        int error = 0;
        std::unique_ptr<codec::PictureWriter> writer =
            codec::OpenPictureWriter(file, job.outWidth, job.height, job.writer, error);
        // A format of colour words on the samples' road (a picture with a
        // no-data value) is handed the slid samples as words.
        if (writer != nullptr && job.road == SlideRoad::Samples && !codec::KeepsSamples(job.writer.format))
            writer = codec::SamplesAsWords(std::move(writer), job.writer.samples, job.outWidth, job.fill, error);
        if (writer == nullptr) {
            failure.writeError = error != 0 ? error : EIO;
            return failure.writeError;
        }
        failure = run(*writer, [&](int rowsDone) { progress.Advance(rowsDone); });
        if (failure.Any()) return failure.writeError != 0 ? failure.writeError : EIO;
        failure.writeError = writer->Finish();
        return failure.writeError;
    });
    if (failure.outOfMemory) return NoMemoryForBands(job.input);
    if (failure.read.problem != codec::RowsProblem::None) return RowsReadFailed(job.input, failure.read);
    if (replaced != 0) return ReplacementFailed(job.output, job.writer.format, replaced);
    return SlideOutcome{kExitSuccess, ""};
}

BandSettings BandsOf(const SlideJob& job, std::function<void(int)> progress) {
    BandSettings settings;
    settings.threads = job.threads;
    settings.pool = job.pool;
    settings.bandRows = job.bandRows;
    settings.progress = std::move(progress);
    return settings;
}
}  // namespace

SlideOutcome RunStreamed(const SlideJob& job, SlideSource& source) {
    const SlidePlan plan(job.width, job.height, job.latitudes.top, job.latitudes.bottom, job.latitudes.outTop);
    return WriteBands(job, [&](codec::PictureWriter& writer, auto progress) {
        if (job.road == SlideRoad::Samples)
            return RunSampleBands(*source.samples, plan, job.outWidth, writer, job.fill, job.noData,
                                  BandsOf(job, progress));
        return RunBands(*source.words, plan, job.outWidth, writer, BandsOf(job, progress));
    });
}

}  // namespace orvane
