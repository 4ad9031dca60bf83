// EdgeLatitudes: the latitudes from INPUT's file completed with INPUT's
// height: its first row's top edge, and its last row's bottom edge, so that
// the slide is the one those latitudes typed would give.
#include "cli/EdgeLatitudes.h"

#include "base/NumberText.h"
#include "cli/CommandLine.h"
#include "cli/SlideJob.h"

#include <cmath>
#include <cstdio>

namespace orvane {

namespace {
// A latitude this close beyond a pole is the pole, missed by rounding (a
// world file's centre and half a row seldom add up exactly).
constexpr double kPoleSlack = 1e-9;
// Rows thinner than a billionth of a degree (a tenth of a millimetre on the
// Earth) are no map's: a height so small (1e-300) is a file's mistake, and
// gives a band of no height once added to a latitude.
constexpr double kFinestRowDegrees = 1e-9;

// `latitude` within the poles, or false when beyond them by more than rounding.
bool OnTheGlobe(double& latitude) {
    if (!std::isfinite(latitude) || std::fabs(latitude) > 90.0 + kPoleSlack) return false;
    latitude = std::fmax(-90.0, std::fmin(90.0, latitude));
    return true;
}

// Why the band `rows` of `source` gives INPUT's `height` rows is no usable
// one; empty when it is, with `top` and `bottom` its edges, a pole missed by
// rounding made the pole.
std::string BandProblem(const codec::RowLatitudes& rows, const std::string& source, int height, double& top,
                        double& bottom) {
    top = rows.top;
    bottom = rows.BottomOf(height);
    const std::string band = "the latitudes from " + source + " run from " + NumberText(top) + " to " +
                             NumberText(bottom) + " degrees over its " + std::to_string(height) + " rows";
    if (!std::isfinite(top) || !std::isfinite(bottom)) return band + ", which are not finite numbers";
    if (!OnTheGlobe(top) || !OnTheGlobe(bottom)) return band + ", beyond a pole";
    if (!(std::fabs(rows.rowDegrees) >= kFinestRowDegrees))
        return band + ", rows of " + NumberText(std::fabs(rows.rowDegrees)) +
               " degrees, too thin for a map (less than " + NumberText(kFinestRowDegrees) + ")";
    return "";
}

std::string Origin(bool typed, bool fromFile, const FileLatitudes& file) {
    if (typed) return "typed";
    return fromFile ? "from " + file.source : "the default";
}
}  // namespace

bool SoundBand(const codec::RowLatitudes& rows, int height) {
    double top = 0, bottom = 0;
    return BandProblem(rows, "", height, top, bottom).empty();
}

std::string GeoreferenceRefusal(const SlideOptions& options, const std::string& reason) {
    return kLineStart + options.input + ": " + reason + "; give --lat-top and --lat-bottom to slide it all the same";
}

std::optional<SlideOutcome> EdgeLatitudesFor(const SlideOptions& options, const SlideJob& job, int height,
                                             Latitudes& latitudes) {
    latitudes = job.latitudes;
    const FileLatitudes& file = job.fromFile;
    // The file's band is judged whole when one edge is typed too: the other
    // is only as sound as the band it comes from.
    if (file.top || file.bottom) {
        double top = 0, bottom = 0;
        const std::string problem = BandProblem(file.rows, file.source, height, top, bottom);
        if (!problem.empty()) return SlideOutcome{kExitUsage, GeoreferenceRefusal(options, problem)};
        if (file.top) latitudes.top = top;
        if (file.bottom) latitudes.bottom = bottom;
    }
    if (job.verbose)
        std::fprintf(stderr, "%s%s: top edge at %s degrees (%s), bottom edge at %s (%s), moved to %s\n", kLineStart,
                     options.input.c_str(), NumberText(latitudes.top).c_str(),
                     Origin(options.latTop.has_value(), file.top, file).c_str(), NumberText(latitudes.bottom).c_str(),
                     Origin(options.latBottom.has_value(), file.bottom, file).c_str(),
                     NumberText(latitudes.outTop).c_str());
    if (job.verbose && (file.top || file.bottom) && file.systemAssumed)
        std::fprintf(stderr,
                     "%s%s: %s states no coordinate system, nor does anything beside it: degrees of WGS 84 "
                     "assumed\n",
                     kLineStart, options.input.c_str(), file.source.c_str());
    return std::nullopt;
}

}  // namespace orvane
