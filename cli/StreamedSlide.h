// The streaming road of orvane-slide (cli/BandPipeline.h) and the writers of
// every output format. The Linux build has them; the Windows build reads
// whole pictures through the system's decoder and writes BMP only.
#pragma once

#include "cli/SlideCommand.h"
#include "cli/SlideJob.h"
#include "raster/VideoBuffer.h"

#include <memory>
#include <optional>
#include <string>

#ifndef _WIN32
#include "codec/SampleRows.h"
#endif

namespace orvane {

// The job done a band at a time, or nothing when INPUT only decodes whole (or
// OUTPUT is a BMP that cannot be written by offset): then the whole-picture
// road takes it. `bandRows` 0 lets the pipeline choose.
std::optional<SlideOutcome> SlideStreamed(const SlideOptions& options, const SlideJob& job, int bandRows = 0);

#ifndef _WIN32
// `rows`, in their own samples, slid a band at a time into OUTPUT in a format
// that keeps samples (PNG, TIFF): the file's depth and channels, alpha or the
// fill where the slide leaves no picture. Refused, with OUTPUT untouched,
// when OUTPUT's format cannot hold the samples or --fill does not fit them.
SlideOutcome SlideSamples(const SlideOptions& options, const SlideJob& job, std::unique_ptr<codec::SampleRows> rows,
                          int bandRows = 0);

// The refusal of INPUT when it holds samples OUTPUT's format cannot keep
// (signed or float, to a format of colours), naming the format that would;
// nothing otherwise.
std::optional<SlideOutcome> SamplesRefused(const SlideOptions& options, const SlideJob& job);
#endif

// The whole slid picture in `output` written as job.writer.format, for the
// formats of colour words other than BMP (JPEG).
SlideOutcome WriteInFormat(const std::string& path, const VideoBuffer& output, const SlideJob& job);

// The format OUTPUT is written in: --format's, or the one its extension names.
codec::OutputFormat OutputFormatOf(const SlideOptions& options);

// Added to the reason a picture is too large to read whole: which pictures
// are read in bands instead (nothing where none are).
std::string PicturesReadInBands();

}  // namespace orvane
