// SlideJob: what one run of orvane-slide does, decided once from its options
// and INPUT's header (cli/JobDecision.h) before OUTPUT is touched. The runs
// (cli/StreamedRun.h, cli/WholeRun.h) follow it and decide nothing.
#pragma once

#include "base/SampleFormat.h"
#include "base/WorkerPool.h"
#include "cli/EdgeLatitudes.h"
#include "cli/OutputReplacement.h"  // OutputSidecar
#include "codec/PictureWriter.h"
#include "slide/Latitudes.h"

#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The way INPUT goes to OUTPUT.
enum class SlideRoad {
    Words,    // a band at a time, as 8-bit colour words (BMP, JPEG)
    Samples,  // a band at a time, in the picture's own samples (PNG, TIFF)
    Whole,    // read, slid and written whole (BMP, JPEG from a picture only decoded whole)
};

struct SlideJob {
    std::string input;
    std::string output;
    SlideRoad road = SlideRoad::Whole;
    // Typed, or the defaults; those not typed are replaced by fromFile's once
    // INPUT's height is known (cli/EdgeLatitudes.h). Once the job is decided,
    // the slide's own.
    Latitudes latitudes = kDefaultLatitudes;
    FileLatitudes fromFile;
    // INPUT's size and the slid rows' width (0 until the slide is planned;
    // the whole road's picture plans its own).
    int width = 0;
    int height = 0;
    int outWidth = 0;
    int threads = 1;  // for the slide and the writer
    // The job's workers, started once for the slide and the writer alike;
    // none: each starts `threads` of its own.
    WorkerPool* pool = nullptr;
    int bandRows = 0;  // rows in a band of the streaming roads; 0 lets the pipeline choose
    // The format, its quality and threads; on the samples road also the
    // samples written and the value that stands for no picture.
    codec::WriterSettings writer;
    // INPUT's own georeference (problem None), which places OUTPUT once the
    // latitudes are settled; none without one, or with --no-georeference.
    std::optional<codec::GeoReference> georeference;
    // The files written beside OUTPUT with it, in the same replacement: its
    // world file, for a format that holds no coordinates.
    std::vector<OutputSidecar> sidecars;
    // The samples road's: INPUT's samples as read, and the value given where
    // the slide leaves no picture in a picture without alpha.
    SampleFormat read{4, SampleType::U8};
    double fill = 0;
    // INPUT's no-data value (its GDAL_NODATA tag, or its PAM sidecar's), read
    // with its georeference; on the samples road, the one its samples hold,
    // which the slide keeps out of every blend. None without one.
    std::optional<double> noData;
    bool quiet = false;
    bool verbose = false;
};

}  // namespace orvane
