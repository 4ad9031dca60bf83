// RunSlide: the job decided once from the options and INPUT's header, then
// run on its road: a picture stored row by row streams through in bands
// (cli/StreamedRun.h); any other is read, slid and written whole
// (cli/WholeRun.h).
#include "cli/SlideCommand.h"

#include "cli/JobDecision.h"
#include "cli/SlideJob.h"
#include "cli/SlideSource.h"
#include "cli/StreamedRun.h"
#include "cli/WholeRun.h"

namespace orvane {

SlideOutcome RunSlide(const SlideOptions& options) {
    SlideJob job;
    SlideSource source;
    if (std::optional<SlideOutcome> refused = DecideJob(options, job, source)) return *refused;
    // One pool of workers for the whole job: the slide's and the writer's.
    WorkerPool pool(job.threads);
    job.pool = &pool;
    job.writer.pool = &pool;
    return RunJob(job, source);
}

SlideOutcome RunJob(const SlideJob& job, SlideSource& source) {
    switch (job.road) {
        case SlideRoad::Words:
        case SlideRoad::Samples: return RunStreamed(job, source);
        case SlideRoad::Whole: break;
    }
    return RunWhole(job, source);
}

}  // namespace orvane
