// The latitudes of INPUT's edges: typed, read from INPUT's georeference when
// one is not typed, or the defaults when INPUT has none.
#pragma once

#include "cli/SlideCommand.h"
#include "codec/geo/GeoReference.h"  // RowLatitudes, header only: the Windows build has no codec library
#include "slide/Latitudes.h"

#include <optional>
#include <string>

namespace orvane {

struct SlideJob;
struct SlideSource;

// What INPUT's georeference says, for the edges whose latitude is not typed.
struct FileLatitudes {
    bool top = false;     // the top edge's latitude comes from the file
    bool bottom = false;  // the bottom edge's latitude comes from the file
    codec::RowLatitudes rows;
    std::string source;  // "its GeoTIFF tags" or "the world file 'PATH'"
    // No coordinate system was stated anywhere: degrees of WGS 84 assumed.
    bool systemAssumed = false;
};

// INPUT's georeference read into job.fromFile when --lat-top or --lat-bottom
// is not typed, from source.file, whose TIFF then stays open for the row
// reader; a failure (the command line's status) when INPUT has one that
// gives no latitudes, so that it is never slid with the defaults. INPUT's
// no-data value goes into job.noData whatever is typed.
std::optional<SlideOutcome> FindFileLatitudes(const SlideOptions& options, SlideJob& job, SlideSource& source);

// The latitudes of the slide of an INPUT of `height` rows; a failure when
// the band its file gives is not a usable one (beyond a pole, not finite, or
// of rows too thin), even when one edge is typed over it. With --verbose, one line on standard
// error says what they are and where they came from.
std::optional<SlideOutcome> EdgeLatitudesFor(const SlideOptions& options, const SlideJob& job, int height,
                                             Latitudes& latitudes);

// Whether the band `rows` gives INPUT's `height` rows is one EdgeLatitudesFor
// takes: finite, within the poles, of rows not too thin.
bool SoundBand(const codec::RowLatitudes& rows, int height);

// The line a refusal starts with, naming the command and INPUT.
std::string GeoreferenceRefusal(const SlideOptions& options, const std::string& reason);

}  // namespace orvane
